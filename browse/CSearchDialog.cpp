/*
 * Runs a file search from a modal dialog and hands the chosen hit back to the host. Search copies
 * the edit boxes into the members, empties the list and starts the worker; a timer shows the
 * running count until the worker's Finished signal brings OnWalkFinished, which fills the list.
 * Picking a row stores its folder and full path and enables "Go To...", after which RunSearch
 * passes them to the host. The boxes, not the members, hold the current input, so UpdateData must
 * run before members are read and after they are changed. The flags waitCursor_ and filling_ carry
 * state between these steps.
 */
#include "browse/CSearchDialog.h"

#include "browse/CFileFinder.h"
#include "browse/SearchHost.h"
#include "browse/SearchWorker.h"
#include "controls/CFolderPicker.h"
#include "controls/DialogTemplate.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

// How often the running count of hits is brought up to date during a walk.
constexpr int kProgressPeriodMs = 100;

// The worker deals in byte strings and the widgets in QString. This function and toFileSystem
// convert between them with Qt's file-name encoding, so they have to stay a matching pair.
QString fromFileSystem(const std::string& text)
{
    return QFile::decodeName(QByteArray::fromStdString(text));
}

std::string toFileSystem(const QString& text)
{
    return QFile::encodeName(text).toStdString();
}

}  // namespace

CSearchDialog::CSearchDialog(QWidget* owner)
    : QDialog(owner)
    , directory(QStringLiteral("/"))
    , fileName(QStringLiteral("*.swf"))
    , goTo_(new QPushButton(QStringLiteral("Go To..."), this))
    , results_(new QTreeWidget(this))
    , fileNameEdit_(new QLineEdit(this))
    , directoryEdit_(new QLineEdit(this))
    , search_(new QPushButton(QStringLiteral("Search"), this))
    , browse_(new QPushButton(QStringLiteral("Browse"), this))
    , cancel_(new QPushButton(QStringLiteral("Cancel"), this))
    , progress_(new QLabel(this))
    , progressTimer_(new QTimer(this))
    , worker_(new SearchWorker(this))
{
    setWindowTitle(QStringLiteral("Flash File Search"));
    controls::SetControlId(this, IDD);
    controls::SetControlId(goTo_, IDOK);
    controls::SetControlId(cancel_, IDCANCEL);
    controls::SetControlId(fileNameEdit_, IDC_FILE_NAME);
    controls::SetControlId(search_, IDC_SEARCH);
    controls::SetControlId(directoryEdit_, IDC_DIRECTORY);
    controls::SetControlId(browse_, IDC_BROWSE);
    controls::SetControlId(results_, IDC_RESULTS);

    directoryEdit_->setReadOnly(true);
    goTo_->setDefault(true);

    // Report style: two left-aligned columns, several rows may be selected.
    results_->setColumnCount(2);
    results_->setHeaderLabels({ QStringLiteral("File"), QStringLiteral("Directory") });
    results_->headerItem()->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    results_->headerItem()->setTextAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    results_->setColumnWidth(0, 100);
    results_->setColumnWidth(1, 150);
    // With stretching off, the Directory column keeps the width set above instead of growing to
    // the edge of the list.
    results_->header()->setStretchLastSection(false);
    results_->setRootIsDecorated(false);
    results_->setItemsExpandable(false);
    results_->setUniformRowHeights(true);
    results_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results_->setFrameShape(QFrame::StyledPanel);

    progress_->hide();
    progressTimer_->setInterval(kProgressPeriodMs);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("File Name:"), this), 0, 0);
    grid->addWidget(fileNameEdit_, 0, 1);
    grid->addWidget(search_, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Directory:"), this), 1, 0);
    grid->addWidget(directoryEdit_, 1, 1);
    grid->addWidget(browse_, 1, 2);
    grid->addWidget(results_, 2, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(progress_, 1);
    // The count label is hidden outside a walk and then takes no room; this stretch keeps the two
    // buttons at the right edge in that state.
    buttons->addStretch();
    buttons->addWidget(goTo_);
    buttons->addWidget(cancel_);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    // Extra height goes to the list's row, and extra width to the column of the edit boxes.
    grid->setRowStretch(2, 1);
    resize(420, 320);

    connect(search_, &QPushButton::clicked, this, &CSearchDialog::OnSearch);
    connect(browse_, &QPushButton::clicked, this, &CSearchDialog::OnBrowse);
    connect(goTo_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &CSearchDialog::reject);
    // Any change of an item's state, its selection or its focus, names the
    // hit that "Go To..." goes to; the item reported last wins.
    connect(results_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this](const QItemSelection& selected, const QItemSelection& deselected) {
            // A click that moves the selection reports rows in both sets, and the newly selected
            // ones are preferred. The deselected ones serve only when rows were just taken away.
            // The corner passed on lies in the last column, which does no harm because
            // OnItemChanged uses only its row.
            const QItemSelection& changed = selected.isEmpty() ? deselected : selected;
            if (!changed.isEmpty())
                OnItemChanged(changed.last().bottomRight());
        });
    connect(results_->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) { OnItemChanged(current); });
    connect(progressTimer_, &QTimer::timeout, this, &CSearchDialog::ShowRunningCount);
    connect(worker_, &SearchWorker::Finished, this, &CSearchDialog::OnWalkFinished);

    // Keyboard order of the template, starting in the file-name box: the
    // list takes focus only when the user moves there.
    setTabOrder(fileNameEdit_, search_);
    setTabOrder(search_, directoryEdit_);
    setTabOrder(directoryEdit_, browse_);
    setTabOrder(browse_, results_);
    setTabOrder(results_, goTo_);
    setTabOrder(goTo_, cancel_);
    fileNameEdit_->setFocus();

    // Initialisation: "Go To..." waits for a hit; the boxes show the members.
    goTo_->setEnabled(false);
    UpdateData(false);
}

CSearchDialog::~CSearchDialog()
{
    // A dialog destroyed during a walk stops the worker while the dialog's widgets still exist.
    // The override cursor belongs to the whole application, so it would outlive the window if it
    // were not restored here.
    worker_->Stop();
    if (waitCursor_)
        QApplication::restoreOverrideCursor();
}

int CSearchDialog::RunSearch(SearchHost& host, QWidget* owner)
{
    CSearchDialog dialog(owner);
    dialog.directory = host.GetCurrentFolder();
    // The constructor has already put its default folder in the box. OnSearch reads the box back
    // into the member, so without this call the search would start from "/" instead of the host's
    // folder.
    dialog.UpdateData(false);
    const int result = dialog.exec();
    // After a cancel the host is left as it was, even if a hit had been selected.
    if (result == QDialog::Accepted) {
        // The folder first: selecting it lists its movies; then the hit plays.
        host.GoToFolder(dialog.selectedFolder);
        host.LoadMovie(dialog.selectedPath);
    }
    return result;
}

void CSearchDialog::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate) {
        fileName = fileNameEdit_->text();
        directory = directoryEdit_->text();
        return;
    }
    // The limit is set before the text, so a longer pattern is cut to 100 characters in the box,
    // and the next UpdateData(true) brings the shortened text back into fileName.
    fileNameEdit_->setMaxLength(kFileNameLimit);
    fileNameEdit_->setText(fileName);
    directoryEdit_->setText(directory);
}

bool CSearchDialog::IsSearching() const
{
    return worker_->IsRunning();
}

void CSearchDialog::OnBrowse()
{
    // The button stays enabled during a walk, so the click has to be ignored here.
    if (worker_->IsRunning())
        return;
    // Saves a pattern the user has typed but not yet searched for; otherwise the UpdateData(false)
    // at the end would overwrite it with the old member.
    UpdateData(true);
    // The picker works on a copy, so a cancelled choice leaves the member unchanged.
    QString chosen = directory;
    CFolderPicker picker;
    if (!picker.Browse(chosen, this, QString()))
        return;
    // The picker gives the root with its separator and other folders without.
    if (!chosen.endsWith(QLatin1Char('/')))
        chosen += QLatin1Char('/');
    directory = chosen;
    UpdateData(false);
}

void CSearchDialog::OnSearch()
{
    if (worker_->IsRunning())
        return;
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore. The flag
    // records that this dialog has one outstanding, whichever of OnWalkFinished, reject or the
    // destructor ends the walk.
    if (!waitCursor_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        waitCursor_ = true;
    }
    UpdateData(true);
    // While the flag is set, OnItemChanged ignores selection and focus signals, so removing the
    // old rows cannot select a hit.
    filling_ = true;
    results_->clear();
    filling_ = false;
    // The hit chosen earlier is no longer in the list. The button comes back only through
    // OnItemChanged, so it stays disabled if the search finds nothing.
    goTo_->setEnabled(false);
    SetWalking(true);
    worker_->Start(toFileSystem(directory), toFileSystem(fileName));
}

void CSearchDialog::OnWalkFinished()
{
    progressTimer_->stop();
    const CFileFinder finder = worker_->TakeResult();
    QList<QTreeWidgetItem*> items;
    items.reserve(finder.GetSize());
    for (int i = 0; i < finder.GetSize(); ++i) {
        const FileFacts& hit = finder[i];
        // Created without a parent; the tree takes ownership when the whole batch is added below.
        auto* item = new QTreeWidgetItem;
        item->setText(0, fromFileSystem(hit.BaseName() + hit.Extension()));
        // Drive is empty, so this column holds the folder with its trailing '/'. OnItemChanged
        // relies on that slash when it joins the two columns.
        item->setText(1, fromFileSystem(hit.Drive() + hit.Folder()));
        items.append(item);
    }
    // Filling the list changes no item's state of its own accord.
    filling_ = true;
    results_->addTopLevelItems(items);
    filling_ = false;
    SetWalking(false);
    if (waitCursor_) {
        QApplication::restoreOverrideCursor();
        waitCursor_ = false;
    }
}

void CSearchDialog::OnItemChanged(const QModelIndex& index)
{
    if (filling_ || !index.isValid())
        return;
    // The path is rebuilt from the two cell texts, as no other copy of the hit is kept: "/films/"
    // and "a.swf" give "/films/a.swf". A change to what the columns show would therefore change
    // what is opened.
    const QString file = results_->model()->index(index.row(), 0).data().toString();
    const QString folder = results_->model()->index(index.row(), 1).data().toString();
    selectedPath = folder + file;
    selectedFolder = folder;
    goTo_->setEnabled(true);
}

void CSearchDialog::ShowRunningCount()
{
    progress_->setText(QStringLiteral("Searching... %1 found").arg(worker_->FoundCount()));
}

// Ties the count label and its refresh timer together, so both are active only during a walk.
void CSearchDialog::SetWalking(bool walking)
{
    // The buttons stay as they are, so that focus does not wander off them;
    // Search and Browse simply wait for the walk to end.
    progress_->setVisible(walking);
    if (walking) {
        ShowRunningCount();
        progressTimer_->start();
    } else {
        progressTimer_->stop();
    }
}

void CSearchDialog::reject()
{
    // Cancel, Escape or closing the window during a walk stops it first.
    if (worker_->IsRunning()) {
        worker_->Stop();
        // The result is taken only to be discarded, since the dialog is closing and the list is
        // not filled from it.
        worker_->TakeResult();
        SetWalking(false);
    }
    // OnSearch set this cursor and OnWalkFinished would normally remove it; a cancelled walk has
    // to do so here.
    if (waitCursor_) {
        QApplication::restoreOverrideCursor();
        waitCursor_ = false;
    }
    QDialog::reject();
}
