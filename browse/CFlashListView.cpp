#include "browse/CFlashListView.h"

#include "app/SettingsStore.h"
#include "browse/FileShell.h"
#include "browse/MovieItem.h"
#include "browse/MovieListModel.h"
#include "browse/MovieLoadTarget.h"
#include "viewer/CFlashWnd.h"
#include "viewer/CShockwaveFlash.h"

#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace {

// Gaps around the picture boxes inside a row's cell.
constexpr int kLargeCellWidth = CFlashListView::kLargeBox + 26;
constexpr int kLargeBoxTop = 4;
constexpr int kSmallCellWidth = 240;
constexpr int kSmallCellHeight = CFlashListView::kSmallBox + 4;
constexpr int kSmallBoxInset = 2;
constexpr int kLabelGap = 4;
constexpr int kColumnTextInset = 6;

QString fromNative(const std::string& s)
{
    return QFile::decodeName(QByteArray::fromStdString(s));
}

long long numberKey(std::string_view text)
{
    long long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

int compareTexts(std::string_view a, std::string_view b)
{
    // Multibyte texts in the user's collation, case counting.
    const QString x = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()));
    const QString y = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
    const int c = QString::localeAwareCompare(x, y);
    if (c != 0)
        return c;
    return a.compare(b);
}

int sign(long long v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// The list's comparator: the key's own comparison (reversed for a negative
// key), and for equal sizes, folders or dates the names in ascending order.
int compareItems(const MovieItem& a, const MovieItem& b, int key)
{
    const int k = std::abs(key);
    int c = 0;
    switch (k) {
    case 1:
        c = compareTexts(a.SortField(MovieItem::kName), b.SortField(MovieItem::kName));
        break;
    case 2:
        c = sign(numberKey(a.SortField(MovieItem::kSize)) - numberKey(b.SortField(MovieItem::kSize)));
        break;
    case 3:
        c = compareTexts(a.SortField(MovieItem::kFolder), b.SortField(MovieItem::kFolder));
        break;
    case 4:
        c = sign(numberKey(a.SortField(MovieItem::kTime)) - numberKey(b.SortField(MovieItem::kTime)));
        break;
    default:
        return 0;
    }
    if (c == 0 && k != 1)
        return compareTexts(a.SortField(MovieItem::kName), b.SortField(MovieItem::kName));
    return key < 0 ? -c : c;
}

// A box is on screen when one of its corner pixels lies where rows are shown:
// the client area below the column header. (Counting the header's own area,
// or the point one past the last pixel, would hand a player to a row that the
// release rule takes it from again at once.)
bool cornerInside(const QRect& box, const QRect& rowsArea)
{
    const QPoint corners[4] = { box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight() };
    for (const QPoint& c : corners) {
        if (rowsArea.contains(c))
            return true;
    }
    return false;
}

} // namespace

// Paints the rows as the list asks; it hands out nothing itself.
class MovieRowDelegate : public QStyledItemDelegate {
public:
    explicit MovieRowDelegate(CFlashListView* list)
        : QStyledItemDelegate(list)
        , list_(list)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        list_->PaintRow(*painter, index);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return list_->CellSize();
    }

private:
    CFlashListView* list_;
};

CFlashListView::CFlashListView(QWidget* parent)
    : QListView(parent)
{
    rows_ = new MovieListModel(this);
    header_ = new QHeaderView(Qt::Horizontal, this);
    header_->setModel(rows_);
    header_->setSectionsClickable(true);
    header_->setStretchLastSection(false);
    header_->setHighlightSections(false);
    header_->setSectionResizeMode(QHeaderView::Interactive);
    header_->resizeSection(0, 200);
    header_->resizeSection(1, 50);
    header_->resizeSection(2, 200);
    header_->resizeSection(3, 75);
    header_->hide();
    setModel(rows_);
    setItemDelegate(new MovieRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    QListView::setViewMode(QListView::ListMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Fixed); // the list re-arranges itself after every resize
    setLayoutMode(QListView::SinglePass);
    setSpacing(0);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Movies can be dragged out (to a file manager, a mail, a browser); the
    // list takes no drops itself: the main window opens what is dropped.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setSelectionRectVisible(false);

    connect(header_, &QHeaderView::sectionClicked, this, &CFlashListView::OnColumnClick);
    connect(header_, &QHeaderView::sectionResized, this, [this] {
        if (viewMode_ == LVS_REPORT) {
            setGridSize(CellSize());
            Arrange();
        }
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, header_,
        [this](int value) { header_->setOffset(value); });

    // A stored view mode replaces the default large icons before the window exists.
    const int32_t stored = SettingsStore().GetDirectoryView();
    if (stored != -1)
        viewMode_ = static_cast<int>(stored & 3);
    ApplyViewMode();

    thumbnailPool.Init(QRect(0, 0, 100, 100), viewport());
}

CFlashListView::~CFlashListView()
{
    KillAllTimers();
    for (int row = 0; row < rows_->rowCount(); ++row) {
        if (MovieItem* item = rows_->Item(row))
            item->thumbnail = nullptr;
    }
    thumbnailPool.DestroyAll();
}

// ---- rows -----------------------------------------------------------------

void CFlashListView::ReleaseAllItems()
{
    KillAllTimers();
    for (int row = 0; row < rows_->rowCount(); ++row) {
        if (MovieItem* item = rows_->Item(row)) {
            ReleaseThumbnail(item);
            rows_->FreeItem(row);
        }
    }
    beingMade_.clear();
}

void CFlashListView::DeleteAllItems()
{
    sortedByUser_ = false; // a new listing comes in the file system's order
    // Rows still holding players give them back before the rows go.
    for (int row = 0; row < rows_->rowCount(); ++row) {
        if (MovieItem* item = rows_->Item(row))
            ReleaseThumbnail(item);
    }
    rows_->RemoveAll();
}

int CFlashListView::InsertItem(int index, const std::string& text, int /*image: no pictures, only the box*/)
{
    return rows_->InsertRow(index, fromNative(text));
}

void CFlashListView::SetItemText(int index, int column, const std::string& text)
{
    rows_->SetText(index, column, fromNative(text));
}

void CFlashListView::SetItemData(int index, std::unique_ptr<MovieItem> item)
{
    if (MovieItem* old = rows_->Item(index))
        ReleaseThumbnail(old);
    rows_->SetItem(index, std::move(item));
}

int CFlashListView::GetItemCount() const
{
    return rows_->rowCount();
}

QString CFlashListView::GetItemText(int row, int column) const
{
    return rows_->Text(row, column);
}

MovieItem* CFlashListView::GetItemData(int row) const
{
    return rows_->Item(row);
}

CFlashWnd* CFlashListView::Thumbnail(int row) const
{
    const MovieItem* item = rows_->Item(row);
    return item ? item->thumbnail : nullptr;
}

QString CFlashListView::RowPath(int row) const
{
    return rows_->Text(row, kFolderColumn) + rows_->Text(row, kNameColumn);
}

void CFlashListView::ReleaseThumbnail(MovieItem* item)
{
    if (item && item->thumbnail) {
        thumbnailPool.Release(item->thumbnail);
        item->thumbnail = nullptr;
    }
}

bool CFlashListView::RemoveMovieRow(const QString& fileName)
{
    const int row = rows_->FindRow(fileName);
    if (row < 0)
        return false;
    RemoveRowAt(row);
    Arrange();
    ReleaseHiddenThumbnails();
    return true;
}

void CFlashListView::RemoveRowAt(int row)
{
    const QModelIndex index = rows_->index(row, 0);
    selectionModel()->select(index, QItemSelectionModel::Deselect);
    // The view would hand the selection to a neighbour of a removed current
    // row; the neighbour's movie is not what the user chose.
    if (currentIndex() == index)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    if (MovieItem* item = rows_->Item(row))
        beingMade_.erase(item);
    ReleaseThumbnail(rows_->Item(row));
    rows_->FreeItem(row);
    rows_->RemoveRow(row);
}

// ---- geometry -------------------------------------------------------------

int CFlashListView::HeaderHeight() const
{
    return viewMode_ == LVS_REPORT ? header_->sizeHint().height() : 0;
}

QSize CFlashListView::CellSize() const
{
    const int labelHeight = fontMetrics().height() + 4;
    switch (viewMode_) {
    case LVS_ICON:
        return QSize(kLargeCellWidth, kLargeBoxTop + kLargeBox + kLabelGap + labelHeight + 4);
    case LVS_REPORT:
        return QSize(std::max(header_->length(), 1), std::max(kSmallCellHeight, labelHeight));
    default:
        return QSize(kSmallCellWidth, std::max(kSmallCellHeight, labelHeight));
    }
}

QRect CFlashListView::BoxInViewport(int row) const
{
    const QRect cell = visualRect(rows_->index(row, 0));
    if (viewMode_ == LVS_ICON)
        return QRect(
            cell.x() + (cell.width() - kLargeBox) / 2, cell.y() + kLargeBoxTop, kLargeBox, kLargeBox);
    return QRect(cell.x() + kSmallBoxInset, cell.y() + kSmallBoxInset, kSmallBox, kSmallBox);
}

QRect CFlashListView::LabelRect(int row) const
{
    const QRect cell = visualRect(rows_->index(row, 0));
    const QRect box = BoxInViewport(row);
    const int labelHeight = fontMetrics().height() + 4;
    switch (viewMode_) {
    case LVS_ICON:
        return QRect(cell.x(), box.y() + box.height() + kLabelGap, cell.width(), labelHeight);
    case LVS_REPORT: {
        const int left = box.x() + box.width() + kLabelGap;
        const int right = cell.x() + header_->sectionSize(0);
        return QRect(left, cell.y(), std::max(0, right - left), cell.height());
    }
    default: {
        const int left = box.x() + box.width() + kLabelGap;
        return QRect(left, cell.y(), std::max(0, cell.x() + cell.width() - left), cell.height());
    }
    }
}

QRect CFlashListView::PictureBox(int row) const
{
    return BoxInViewport(row).translated(0, HeaderHeight());
}

QRect CFlashListView::ClientRect() const
{
    return QRect(0, 0, viewport()->width(), viewport()->height() + HeaderHeight());
}

void CFlashListView::updateGeometries()
{
    if (!header_) {
        QListView::updateGeometries();
        return;
    }
    const int h = HeaderHeight();
    setViewportMargins(0, h, 0, 0);
    QListView::updateGeometries();
    if (viewMode_ == LVS_REPORT) {
        const QRect vg = viewport()->geometry();
        header_->setGeometry(vg.x(), vg.y() - h, vg.width(), h);
        header_->setOffset(horizontalScrollBar()->value());
        header_->show();
    } else {
        header_->hide();
    }
}

std::pair<int, int> CFlashListView::RowsIntersecting(const QRect& area) const
{
    // Rows are laid out in order along the flow: down the columns in list
    // view, along the lines in the others; a binary search finds the first.
    const int n = rows_->rowCount();
    const bool alongX = viewMode_ == LVS_LIST;
    auto end = [&](int row) {
        const QRect r = visualRect(rows_->index(row, 0));
        return alongX ? r.x() + r.width() : r.y() + r.height();
    };
    auto start = [&](int row) {
        const QRect r = visualRect(rows_->index(row, 0));
        return alongX ? r.x() : r.y();
    };
    const int areaStart = alongX ? area.x() : area.y();
    const int areaEnd = alongX ? area.x() + area.width() : area.y() + area.height();
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (end(mid) <= areaStart)
            lo = mid + 1;
        else
            hi = mid;
    }
    int last = lo;
    while (last < n && start(last) < areaEnd)
        ++last;
    return { lo, last };
}

// ---- painting and players -------------------------------------------------

void CFlashListView::paintEvent(QPaintEvent* event)
{
    // Every row about to be painted gets or keeps its player first.
    const auto [first, last] = RowsIntersecting(event->rect());
    for (int row = first; row < last; ++row) {
        if (visualRect(rows_->index(row, 0)).intersects(event->rect()))
            PrepareRow(row);
    }
    QListView::paintEvent(event);
}

void CFlashListView::PrepareRow(int row)
{
    MovieItem* item = rows_->Item(row);
    if (!item || beingMade_.count(item))
        return; // no movie, or its player is being set up right now
    const bool visible = cornerInside(PictureBox(row), ClientRect().adjusted(0, HeaderHeight(), 0, 0));
    const QString path = RowPath(row);
    CFlashWnd* window = item->thumbnail;
    if (visible && !window) {
        beingMade_.insert(item);
        window = thumbnailPool.Acquire();
        if (!window) {
            beingMade_.erase(item);
            // Shown once the paint is over; the row tries again on its next paint.
            QPointer<CFlashListView> self(this);
            QTimer::singleShot(0, this, [self, path] {
                if (self)
                    QMessageBox::warning(
                        self, QString(), QStringLiteral("Error Loading: %1").arg(path), QMessageBox::Ok);
            });
            return;
        }
        window->SetEdge(CFlashWnd::Edge::Raised);
        window->ShowTransportBar(false);
        window->ShowToolsBar(false);
        window->ShowInfoPanel(false);
        window->Load(path);
        window->SetQuality(quality);
        window->setGeometry(BoxInViewport(row));
        window->show();
        item->thumbnail = window;
        beingMade_.erase(item);
        if (SettingsStore().GetAutoPlay() == 0) {
            if (window->player)
                window->player->Stop();
            const unsigned id = kStopTimerBase + static_cast<unsigned>(row);
            SetTimer(id);
        }
    } else if (visible && window) {
        if (window->GetMoviePath() != path)
            window->Load(path);
        window->show();
        window->setGeometry(BoxInViewport(row));
    } else if (!visible && window) {
        ReleaseThumbnail(item);
    }
}

void CFlashListView::ReleaseHiddenThumbnails()
{
    const int h = HeaderHeight();
    const QRect client = ClientRect();
    for (int row = 0, n = rows_->rowCount(); row < n; ++row) {
        MovieItem* item = rows_->Item(row);
        if (!item || !item->thumbnail)
            continue;
        const QRect box = PictureBox(row);
        const int left = box.x(), top = box.y(), right = box.x() + box.width(),
                  bottom = box.y() + box.height();
        if (right < 0 || bottom <= h || left > client.width() || top > client.height())
            ReleaseThumbnail(item);
    }
}

void CFlashListView::PaintRow(QPainter& painter, const QModelIndex& index) const
{
    const int row = index.row();
    const QRect bounds = visualRect(index);
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    const bool listFocus = hasFocus();
    const QPalette& pal = palette();
    QColor background = pal.color(QPalette::Base);
    QColor text = pal.color(QPalette::ButtonText);
    if (selected && listFocus) {
        background = pal.color(QPalette::Highlight);
        text = pal.color(QPalette::HighlightedText);
    } else if (selected) {
        background = pal.color(QPalette::Button);
    }
    painter.save();
    painter.fillRect(bounds, background);
    painter.setPen(text);
    const QRect label = LabelRect(row);
    painter.save();
    painter.setClipRect(label);
    painter.drawText(label.translated(3, 1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        rows_->Text(row, kNameColumn));
    painter.restore();
    if (listFocus && currentIndex() == index) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = label;
        focus.backgroundColor = background;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
    if (viewMode_ == LVS_REPORT) {
        for (int column = 1; column < MovieListModel::kColumnCount; ++column) {
            const int x = bounds.x() + header_->sectionPosition(column);
            const QRect cell(x + kColumnTextInset, bounds.y(),
                header_->sectionSize(column) - 2 * kColumnTextInset, bounds.height());
            if (cell.width() <= 0)
                continue;
            const int align = column == 1 ? Qt::AlignRight : Qt::AlignLeft;
            painter.save();
            painter.setClipRect(cell);
            painter.drawText(cell, align | Qt::AlignVCenter | Qt::TextSingleLine, rows_->Text(row, column));
            painter.restore();
        }
    }
    painter.restore();
}

// ---- layout ---------------------------------------------------------------

void CFlashListView::ApplyViewMode()
{
    switch (viewMode_) {
    case LVS_ICON:
    case LVS_SMALLICON:
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        break;
    case LVS_LIST:
        setFlow(QListView::TopToBottom);
        setWrapping(true);
        break;
    default:
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        break;
    }
    setGridSize(CellSize());
    updateGeometries();
}

void CFlashListView::SetViewMode(int mode)
{
    viewMode_ = mode & 3;
    ApplyViewMode();
    Arrange();
    ReleaseHiddenThumbnails();
    viewport()->update();
}

void CFlashListView::Arrange()
{
    doItemsLayout();
}

void CFlashListView::doItemsLayout()
{
    QListView::doItemsLayout();
    ReleaseHiddenThumbnails();
}

void CFlashListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    ReleaseHiddenThumbnails();
    viewport()->update(); // newly visible rows get their players in the full repaint
}

void CFlashListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // A resize made by the layout itself (its scroll bars coming or going)
    // is part of that layout.
    if (state() == QAbstractItemView::ExpandingState)
        return;
    Arrange();
    viewport()->update();
}

// ---- sorting --------------------------------------------------------------

void CFlashListView::SortBy(int key)
{
    sortKey = key;
    sortedByUser_ = true;
    rows_->SortRows([key](const MovieItem* a, const MovieItem* b) { return compareItems(*a, *b, key) < 0; });
    Arrange();
    ReleaseHiddenThumbnails();
    viewport()->update();
}

int CFlashListView::InsertionRow(const MovieItem& item) const
{
    const int n = rows_->rowCount();
    if (!sortedByUser_)
        return n;
    for (int row = 0; row < n; ++row) {
        const MovieItem* other = rows_->Item(row);
        if (!other || compareItems(item, *other, sortKey) < 0)
            return row;
    }
    return n;
}

void CFlashListView::OnColumnClick(int column)
{
    int key = column + 1;
    if (key == sortKey)
        key = -key;
    SortBy(key);
}

// ---- quality, stop, play --------------------------------------------------

void CFlashListView::SetQuality(const QString& word)
{
    quality = word;
    for (int row = 0, n = rows_->rowCount(); row < n; ++row) {
        if (CFlashWnd* window = Thumbnail(row))
            window->SetQuality(word);
    }
}

void CFlashListView::StopAll()
{
    for (int row = 0, n = rows_->rowCount(); row < n; ++row) {
        if (CFlashWnd* window = Thumbnail(row))
            window->StopMovie();
    }
}

void CFlashListView::PlayAll()
{
    for (int row = 0, n = rows_->rowCount(); row < n; ++row) {
        if (CFlashWnd* window = Thumbnail(row))
            window->PlayMovie();
    }
}

// ---- stop timers ----------------------------------------------------------

void CFlashListView::SetTimer(unsigned id)
{
    auto& timer = timers_[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        connect(timer.get(), &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
    // Starting a running timer again only restarts it: its id is listed once.
    if (!timer->isActive())
        stopTimers.Add(id);
    timer->start(kStopTimerPeriod);
}

bool CFlashListView::KillTimer(unsigned id)
{
    const auto it = timers_.find(id);
    if (it == timers_.end() || !it->second->isActive())
        return false;
    it->second->stop();
    return true;
}

void CFlashListView::KillAllTimers()
{
    for (int i = 0; i < stopTimers.Count(); ++i)
        KillTimer(stopTimers.At(i));
    stopTimers.Clear();
}

bool CFlashListView::IsStopTimerRunning(unsigned id) const
{
    const auto it = timers_.find(id);
    return it != timers_.end() && it->second->isActive();
}

void CFlashListView::OnTimer(unsigned id)
{
    if (id < kStopTimerBase)
        return;
    // A movie may start playing only once it has finished loading; stopping
    // it again for a second holds it still on its first frame.
    const int row = static_cast<int>(id & 0xFFF);
    if (row < rows_->rowCount()) {
        if (CFlashWnd* window = Thumbnail(row))
            window->StopMovie();
    }
    if (KillTimer(id))
        stopTimers.Remove(id);
    if (id < kStopTimerLast)
        SetTimer(id + kStopTimerBase);
}

// ---- selection ------------------------------------------------------------

void CFlashListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    CheckSelectedAndFocused();
}

void CFlashListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QListView::selectionChanged(selected, deselected);
    CheckSelectedAndFocused();
}

void CFlashListView::CheckSelectedAndFocused()
{
    const QModelIndex current = currentIndex();
    const bool both = current.isValid() && selectionModel()->isSelected(current);
    if (!both) {
        selectedAndFocused_ = QPersistentModelIndex();
        return;
    }
    if (selectedAndFocused_ == current)
        return; // no change of this row's state
    selectedAndFocused_ = current;
    selectedMoviePath = RowPath(current.row());
    if (loadTarget_)
        loadTarget_->LoadMovie(selectedMoviePath);
}
