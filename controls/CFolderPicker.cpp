/*
 * Turns a modal tree dialog into a single call that rewrites a path string. Browse() passes the
 * address of a local copy of the path through the dialog as an integer, and the dialog hands it
 * back to BrowseCallbackProc with each message. The callback replies by calling SetSelection() or
 * SetStatusText() on the dialog, so the preselection and the status line both run through it. The
 * result is read from the tree after exec() returns.
 */
#include "controls/CFolderPicker.h"

#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

extern "C" int BrowseCallbackProc(
    QWidget* window, unsigned message, intptr_t messageData, intptr_t callerData)
{
    auto* dialog = qobject_cast<CFolderBrowseDialog*>(window);
    if (!dialog)
        return 0;
    if (message == BFFM_INITIALIZED) {
        const auto* path = reinterpret_cast<const QString*>(callerData);
        if (path)
            dialog->SetSelection(*path);
    } else if (message == BFFM_SELCHANGED) {
        const auto* path = reinterpret_cast<const QString*>(messageData);
        // Items that are not folders of the file system leave the line alone.
        if (path && !path->isEmpty())
            dialog->SetStatusText(*path);
    }
    return 0;
}

CFolderBrowseDialog::CFolderBrowseDialog(
    QWidget* owner, const QString& title, Callback callback, intptr_t callerData)
    : QDialog(owner)
    , model_(new QFileSystemModel(this))
    , tree_(new QTreeView(this))
    , status_(new QLabel(this))
    , callback_(callback)
    , callerData_(callerData)
{
    setWindowTitle(tr("Browse for Folder"));
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QString());
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    // Column 0 holds the folder name and stays; the loop starts at 1 to hide the rest.
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(title, this);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(status_);
    layout->addWidget(tree_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Must be set before the callback runs below: a preselection reaches OnCurrentChanged(), which
    // uses ok_. OK starts disabled because nothing is highlighted yet.
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // setModel() installs a new selection model, so this connection has to come after it.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
        &CFolderBrowseDialog::OnCurrentChanged);
    resize(360, 420);

    // The dialog is initialised once its window exists.
    if (callback_) {
        // A successful preselection re-enters the callback with BFFM_SELCHANGED before this call
        // returns, which fills the status line and enables OK.
        callback_(this, BFFM_INITIALIZED, 0, callerData_);
    }
}

void CFolderBrowseDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Scrolling done during construction used a provisional geometry, so it is repeated once the
    // dialog is shown.
    if (const QModelIndex current = tree_->currentIndex(); current.isValid())
        tree_->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

void CFolderBrowseDialog::SetSelection(const QString& path)
{
    const QModelIndex index = model_->index(path);
    // A path the model cannot resolve leaves the highlight, the status line and OK unchanged.
    if (!index.isValid())
        return;
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
}

void CFolderBrowseDialog::SetStatusText(const QString& text)
{
    status_->setText(text);
}

QString CFolderBrowseDialog::statusText() const
{
    return status_->text();
}

QString CFolderBrowseDialog::selectedPath() const
{
    const QModelIndex index = tree_->currentIndex();
    if (!index.isValid())
        return QString();
    return model_->filePath(index);
}

void CFolderBrowseDialog::OnCurrentChanged()
{
    const QString path = selectedPath();
    ok_->setEnabled(!path.isEmpty());
    // The message carries the address of a local, so a callback must copy the string if it needs
    // it after returning.
    if (callback_)
        callback_(this, BFFM_SELCHANGED, reinterpret_cast<intptr_t>(&path), callerData_);
}

bool CFolderPicker::Browse(QString& path, QWidget* owner, const QString& title)
{
    // Declared before the dialog so that it outlives the dialog holding its address.
    const QString preselect = path;
    CFolderBrowseDialog dialog(owner, title, &BrowseCallbackProc, reinterpret_cast<intptr_t>(&preselect));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString chosen = dialog.selectedPath();
    if (chosen.isEmpty())
        return false;
    path = chosen;
    return true;
}
