#include "browse/CDirTreeFrameWnd.h"

#include "browse/CDirNavBar.h"
#include "browse/CFolderPathBar.h"
#include "browse/ListFolder.h"
#include "browse/MovieRowList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include <dirent.h>

namespace {

// A folder the explorer can list: it exists as a folder and can be read.
bool isListableFolder(const QString& path)
{
    if (!QFileInfo(path).isDir())
        return false;
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return false;
    ::closedir(dir);
    return true;
}

bool isStrictDescendant(QModelIndex item, const QModelIndex& ancestor)
{
    for (item = item.parent(); item.isValid(); item = item.parent()) {
        if (item == ancestor)
            return true;
    }
    return false;
}

} // namespace

CDirTreeFrameWnd::CDirTreeFrameWnd(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowFlags(Qt::Widget);

    navBar_ = new CDirNavBar(this);
    navBar_->Create(this, CDirNavBar::kTemplateId, CBRS_ALIGN_TOP, AFX_IDW_DIALOGBAR);
    setMenuWidget(navBar_);
    connect(navBar_, &CDialogBarEnh::command, this, [this](int id) {
        switch (id) {
        case CDirNavBar::IDC_DIRBACK:
            OnDirBack();
            break;
        case CDirNavBar::IDC_DIRNEXT:
            OnDirNext();
            break;
        case CDirNavBar::IDC_DIRUP:
            OnDirUp();
            break;
        default:
            break;
        }
    });

    model_ = new DirTreeModel(this);
    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("tree%1").arg(kTreeId));
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setUniformRowHeights(true);
    tree_->setAnimated(false);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setModel(model_);
    tree_->header()->setStretchLastSection(true);
    tree_->viewport()->installEventFilter(this);
    // The path field stands over the tree.
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    pathBar_ = new CFolderPathBar(body);
    column->addWidget(pathBar_);
    column->addWidget(tree_, 1);
    setCentralWidget(body);
    connect(pathBar_, &CFolderPathBar::pathEntered, this, [this](const QString& text) {
        const QString why = OpenPath(text);
        // Opened: the field shows the folder now listed, as typed paths go.
        if (why.isEmpty())
            pathBar_->Reset();
        pathBar_->ShowMessage(why);
    });
    connect(&watcher_, &FolderWatcher::changed, this, &CDirTreeFrameWnd::RefreshList);

    connect(tree_, &QTreeView::expanded, this, &CDirTreeFrameWnd::OnItemExpanded);
    connect(tree_, &QTreeView::collapsed, this, &CDirTreeFrameWnd::OnItemCollapsed);
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current, const QModelIndex&) { OnSelChanged(current); });

    InsertRoot();
    // The root's own selection is not a visit the user made.
    history_.Clear();
    navBar_->EnableButton(CDirNavBar::IDC_DIRBACK, false);
    navBar_->EnableButton(CDirNavBar::IDC_DIRNEXT, false);
}

CDirTreeFrameWnd::~CDirTreeFrameWnd() = default;

void CDirTreeFrameWnd::SetCurrentFolder(const std::string& folderText)
{
    currentFolder = QFile::decodeName(QByteArray::fromStdString(folderText));
    listedFolder_ = currentFolder;
}

bool CDirTreeFrameWnd::InsertRoot()
{
    if (!model_->InsertRoot())
        return false;
    const QModelIndex root = model_->rootIndex();
    selectItem(root);
    expandItem(root);
    return true;
}

QModelIndex CDirTreeFrameWnd::selectedItem() const
{
    return tree_->selectionModel()->currentIndex();
}

void CDirTreeFrameWnd::selectItem(const QModelIndex& index)
{
    tree_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void CDirTreeFrameWnd::expandItem(const QModelIndex& index)
{
    if (tree_->isExpanded(index))
        OnItemExpanded(index); // already open in the view: make sure its children are read
    else
        tree_->expand(index);
}

void CDirTreeFrameWnd::OnItemExpanded(const QModelIndex& index)
{
    if (model_->childrenLoaded(index))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    tree_->setUpdatesEnabled(false);
    model_->ExpandItem(index);
    tree_->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

void CDirTreeFrameWnd::OnItemCollapsed(const QModelIndex& index)
{
    // The selection cannot stay inside a branch that is about to be emptied:
    // it moves to the collapsed item, as a selection change like any other.
    if (isStrictDescendant(selectedItem(), index))
        selectItem(index);
    model_->CollapseItem(index);
}

void CDirTreeFrameWnd::OnSelChanged(const QModelIndex& current)
{
    if (!current.isValid())
        return;
    if (recordSelection) {
        history_.Push(model_->itemOf(current));
        navBar_->EnableButton(CDirNavBar::IDC_DIRNEXT, false);
        navBar_->EnableButton(CDirNavBar::IDC_DIRBACK, true);
    } else {
        recordSelection = true;
    }
    listedFolder_.clear();
    if (const FolderNode* node = model_->folderNode(current)) {
        if (!ListFolder(*node, activeView_, this))
            listedFolder_.clear(); // a folder that cannot be opened shows nothing
    }
    watcher_.Watch(followsChanges_ ? listedFolder_ : QString());
    QString shown = listedFolder_;
    if (shown.size() > 1 && shown.endsWith(QLatin1Char('/')))
        shown.chop(1);
    pathBar_->SetPath(shown);
    pathBar_->ShowMessage(QString());
    emit selectionHandled(current);
    if (!listedFolder_.isEmpty())
        emit folderListed(listedFolder_);
}

void CDirTreeFrameWnd::RefreshList()
{
    if (listedFolder_.isEmpty())
        return;
    // A folder that went and came back under its name is followed again.
    if (followsChanges_)
        watcher_.Watch(listedFolder_);
    RefreshFolder(QFile::encodeName(listedFolder_).toStdString(), activeView_);
}

void CDirTreeFrameWnd::SetFollowsChanges(bool on)
{
    followsChanges_ = on;
    watcher_.Watch(on ? listedFolder_ : QString());
}

QString CDirTreeFrameWnd::OpenPath(const QString& typed)
{
    const QString base = listedFolder_.isEmpty() ? currentFolder : listedFolder_;
    const QString path = CFolderPathBar::ResolveTypedPath(typed, base);
    if (path.isEmpty())
        return typed.trimmed().isEmpty()
            ? QStringLiteral("Type the path of a folder or of a movie.")
            : QStringLiteral("\u201C%1\u201D is not a path of this computer.").arg(typed.trimmed());
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("There is no folder or movie at \u201C%1\u201D.").arg(path);
    // The folder shown already is read again, not listed afresh: its
    // thumbnails go on playing.
    const auto isShown = [this](const QString& folder) {
        return !listedFolder_.isEmpty() && QDir::cleanPath(listedFolder_) == QDir::cleanPath(folder);
    };
    if (info.isDir()) {
        if (isShown(path)) {
            RefreshList();
            return {};
        }
        if (!GoToFolder(path))
            return QStringLiteral("The folder \u201C%1\u201D cannot be opened.").arg(path);
        return {};
    }
    if (!info.isFile() || !IsMovieFileName(QFile::encodeName(info.fileName()).toStdString()))
        return QStringLiteral("\u201C%1\u201D is neither a folder nor a movie.").arg(path);
    if (isShown(info.absolutePath()))
        RefreshList();
    else if (!GoToFolder(info.absolutePath()))
        return QStringLiteral("The folder of \u201C%1\u201D cannot be opened.").arg(path);
    if (activeView_)
        activeView_->SelectItem(QFile::encodeName(info.fileName()).toStdString());
    return {};
}

void CDirTreeFrameWnd::OnDirBack()
{
    // Entries whose items a collapse deleted are passed over.
    DirHistory::Item item = history_.Back();
    while (item != 0 && !model_->isAlive(item))
        item = history_.Back();
    if (item != 0) {
        recordSelection = false;
        selectItem(model_->indexOf(item));
        navBar_->EnableButton(CDirNavBar::IDC_DIRNEXT, true);
    } else {
        navBar_->EnableButton(CDirNavBar::IDC_DIRBACK, false);
    }
}

void CDirTreeFrameWnd::OnDirNext()
{
    DirHistory::Item item = history_.Forward();
    while (item != 0 && !model_->isAlive(item))
        item = history_.Forward();
    if (item != 0) {
        recordSelection = false;
        selectItem(model_->indexOf(item));
        navBar_->EnableButton(CDirNavBar::IDC_DIRBACK, true);
    } else {
        navBar_->EnableButton(CDirNavBar::IDC_DIRNEXT, false);
    }
}

void CDirTreeFrameWnd::OnDirUp()
{
    // The root has no parent: Up does nothing there.
    const QModelIndex parent = selectedItem().parent();
    if (parent.isValid())
        selectItem(parent);
}

QModelIndex CDirTreeFrameWnd::FindDrive()
{
    const QModelIndex root = model_->rootIndex();
    if (!root.isValid())
        return {};
    selectItem(root);
    expandItem(root);
    QModelIndex computer;
    for (int r = 0, n = model_->rowCount(root); r < n && !computer.isValid(); ++r) {
        const QModelIndex child = model_->index(r, 0, root);
        if (model_->kindOf(child) == DirTreeModel::Kind::Computer)
            computer = child;
    }
    if (!computer.isValid())
        return {};
    expandItem(computer);
    for (int r = 0, n = model_->rowCount(computer); r < n; ++r) {
        const QModelIndex child = model_->index(r, 0, computer);
        if (model_->kindOf(child) == DirTreeModel::Kind::FileSystemRoot) {
            expandItem(child);
            return child;
        }
    }
    return {};
}

QModelIndex CDirTreeFrameWnd::FindChild(const QModelIndex& item, const QString& name)
{
    if (!model_->hasChildrenMark(item))
        return {};
    const int n = model_->rowCount(item);
    QModelIndex found;
    // An exact match first: names that differ only in case are different folders here.
    for (int r = 0; r < n && !found.isValid(); ++r) {
        const QModelIndex child = model_->index(r, 0, item);
        if (model_->text(child) == name)
            found = child;
    }
    for (int r = 0; r < n && !found.isValid(); ++r) {
        const QModelIndex child = model_->index(r, 0, item);
        if (model_->text(child).compare(name, Qt::CaseInsensitive) == 0)
            found = child;
    }
    if (found.isValid())
        expandItem(found);
    return found;
}

bool CDirTreeFrameWnd::GoToFolder(const QString& path)
{
    if (path.isEmpty())
        return false; // no folder named at all, not the root
    QString folder = path;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (!isListableFolder(folder))
        return false;
    if (!folder.startsWith(QLatin1Char('/')))
        return false;
    const QStringList names = QDir::cleanPath(folder).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QModelIndex item = FindDrive();
    for (const QString& name : names) {
        if (!item.isValid())
            break;
        item = FindChild(item, name);
    }
    if (item.isValid()) {
        selectItem(item);
        tree_->scrollTo(item);
    }
    return true;
}

bool CDirTreeFrameWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tree_->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // A right click in the tree is consumed and does nothing.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
                return true;
            break;
        case QEvent::ContextMenu:
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
