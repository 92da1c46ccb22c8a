#include "app/MovieListWindow.h"

#include "browse/FolderNode.h"
#include "browse/ListFolder.h"
#include "controls/CDialogBarEnh.h"
#include "viewer/CFlashControlBar.h"
#include "viewer/ToolMessages.h"

#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

MovieListWindow::MovieListWindow(QWidget* parent)
    : QMainWindow(parent)
    , tree_(new QTreeWidget(this))
    , rows_(tree_)
    , viewerBar_(new CFlashControlBar(this))
{
    setWindowTitle("Kelvane");
    setCentralWidget(tree_);
    tree_->setColumnHidden(MovieRowList::kFolderColumn, true);
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QToolBar* bar = addToolBar("Folder");
    bar->setObjectName("FolderBar");
    bar->addAction("Open Folder...", this, &MovieListWindow::chooseFolder);

    // The movie viewer docks at the left and plays the row that becomes current.
    viewerBar_->CreateBar("Flash Viewer", this, 59425, CBRS_ALIGN_LEFT);
    viewerBar_->setObjectName("PreviewBar");
    viewer::SetMainWindow(this);
    connect(tree_, &QTreeWidget::currentItemChanged, this, &MovieListWindow::playRow);
    resize(1000, 600);
    resizeDocks({ viewerBar_ }, { 440 }, Qt::Horizontal);
}

bool MovieListWindow::ShowFolder(const std::string& path)
{
    std::optional<FolderNode> node = FolderNode::ForPath(path);
    if (!node || !ListFolder(*node, &rows_, this)) {
        statusBar()->showMessage(QString("Cannot open %1").arg(QFile::decodeName(QByteArray::fromStdString(path))));
        return false;
    }
    statusBar()->showMessage(QString("%1 movies").arg(tree_->topLevelItemCount()));
    return true;
}

void MovieListWindow::SetCurrentFolder(const std::string& folderText)
{
    currentFolder_ = folderText;
    setWindowTitle("Kelvane - " + QFile::decodeName(QByteArray::fromStdString(folderText)));
}

void MovieListWindow::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, "Open Folder",
        QFile::decodeName(QByteArray::fromStdString(currentFolder_)));
    if (!folder.isEmpty())
        ShowFolder(QFile::encodeName(folder).toStdString());
}

void MovieListWindow::playRow(QTreeWidgetItem* row)
{
    if (!row)
        return;
    QString folder = row->text(MovieRowList::kFolderColumn);
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    viewerBar_->LoadMovie(folder + row->text(MovieRowList::kNameColumn));
}
