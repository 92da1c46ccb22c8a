#include "app/MovieListWindow.h"

#include "browse/FolderNode.h"
#include "browse/ListFolder.h"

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
{
    setWindowTitle("Kelvane");
    setCentralWidget(tree_);
    tree_->setColumnHidden(MovieRowList::kFolderColumn, true);
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QToolBar* bar = addToolBar("Folder");
    bar->setObjectName("FolderBar");
    bar->addAction("Open Folder...", this, &MovieListWindow::chooseFolder);
    resize(640, 480);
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
