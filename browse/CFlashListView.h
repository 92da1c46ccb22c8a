#pragma once
// The main window's view: the movies of the chosen folder, each row on screen
// showing its movie playing live in a player window laid over the row's
// picture box. Players come from a pool, are handed to rows as the rows are
// painted on screen and are taken back as soon as the rows leave the visible
// area. The list also keeps the movie selected last, sorts by four keys in two
// directions, has four view modes, one playback quality for all thumbnails,
// and stops or starts them all.

#include "browse/MovieRowList.h"
#include "browse/ThumbnailPool.h"
#include "browse/TimerIdList.h"

#include <QListView>
#include <QPersistentModelIndex>
#include <QString>

#include <map>
#include <memory>
#include <unordered_set>

class CFlashWnd;
class FileShell;
class MovieItem;
class MovieListModel;
class MovieLoadTarget;
class QDrag;
class QHeaderView;
class QMenu;
class QTimer;

class CFlashListView : public QListView, public MovieRowList {
    Q_OBJECT
public:
    /// View modes, in the coding of the list's style bits.
    enum ViewMode : int { LVS_ICON = 0, LVS_REPORT = 1, LVS_SMALLICON = 2, LVS_LIST = 3 };

    // Commands the list handles itself (menu 128 through the main window, or
    // its own context menu 130).
    static constexpr int ID_VIEW_LARGEICONS = 32777;
    static constexpr int ID_VIEW_SMALLICONS = 32778;
    static constexpr int ID_VIEW_LIST = 59410;
    static constexpr int ID_VIEW_DETAILS = 59411;
    static constexpr int ID_SORT_NAME = 32781;
    static constexpr int ID_SORT_DATE = 32782;
    static constexpr int ID_SORT_SIZE = 32783;
    static constexpr int ID_SORT_DIRECTORY = 32803;
    static constexpr int ID_SORT_ASCENDING = 32804;
    static constexpr int ID_SORT_DESCENDING = 32805;
    static constexpr int ID_QUALITY_BEST = 32784;
    static constexpr int ID_QUALITY_HIGH = 32785;
    static constexpr int ID_QUALITY_MEDIUM = 32786;
    static constexpr int ID_QUALITY_LOW = 32787;
    static constexpr int ID_STOP_ALL = 32791;
    static constexpr int ID_PLAY_ALL = 32799;
    static constexpr int ID_SHOW_IN_FILE_MANAGER = 32809;
    static constexpr int ID_OPEN_WITH = 32810;
    static constexpr int kContextMenuId = 130;

    /// Stop timers: id 4096 + row index, repeated with 4096 added up to 0x5000.
    static constexpr unsigned kStopTimerBase = 4096;
    static constexpr unsigned kStopTimerLast = 0x5000;
    static constexpr int kStopTimerPeriod = 200;

    /// Picture boxes: large icons, and the other three views.
    static constexpr int kLargeBox = 150;
    static constexpr int kSmallBox = 80;

    explicit CFlashListView(QWidget* parent = nullptr);
    ~CFlashListView() override;

    // The rows, as the catalogue makes them.
    void ReleaseAllItems() override;
    void DeleteAllItems() override;
    int InsertItem(int index, const std::string& text, int image) override;
    void SetItemText(int index, int column, const std::string& text) override;
    void SetItemData(int index, std::unique_ptr<MovieItem> item) override;
    /// Rows of files that are gone are removed (their players given back),
    /// rows of changed files get their new texts (and their thumbnail shows
    /// the movie anew), new files get rows: at their place in the order the
    /// user sorted by, or at the end. Every other row keeps its place in the
    /// selection and its playing thumbnail.
    void MergeRows(const std::vector<MovieFileRow>& files) override;
    bool SelectItem(const std::string& name) override;

    /// Gives back the players of rows whose picture box left the visible area.
    void ReleaseHiddenThumbnails();
    /// Sorts by key (1 name, 2 size, 3 folder, 4 date; negative: descending).
    void SortBy(int key);
    /// Mode 0-3: re-arranges the rows in that view.
    void SetViewMode(int mode);
    int GetViewMode() const { return viewMode_; }
    /// Stores the quality word and gives it to every row's player.
    void SetQuality(const QString& word);
    void StopAll();
    void PlayAll();
    /// Re-lays the rows (after a row was removed, a resize).
    void Arrange();

    /// Runs one of the list's own commands; false for any other id.
    bool OnCommand(int id);
    /// Popup 0 of menu 130, with the marks of the current view, quality and
    /// sort, and the commands on the movie it is opened on (menuTarget()).
    std::unique_ptr<QMenu> MakeContextMenu();
    /// The movie a menu opened at `pos` (viewport coordinates) works on: the
    /// row there, or in empty space the selected row; empty when neither.
    QString MenuTargetAt(const QPoint& pos) const;
    QString menuTarget() const { return menuTarget_; }

    /// What "Show in File Manager" and "Open With..." hand the movie to (the
    /// desktop's own unless one is set; not owned).
    void setFileShell(FileShell* shell) { fileShell_ = shell; }
    FileShell* fileShell();

    /// After its movie file was deleted: the first row showing `fileName`
    /// (ignoring case) loses its selection, its player and its item and is
    /// removed; the rest are re-arranged. False when no row shows the name.
    bool RemoveMovieRow(const QString& fileName);

    void setMovieLoadTarget(MovieLoadTarget* target) { loadTarget_ = target; }

    MovieListModel* rowModel() const { return rows_; }
    QHeaderView* columnHeader() const { return header_; }
    int GetItemCount() const;
    QString GetItemText(int row, int column) const;
    MovieItem* GetItemData(int row) const;
    /// The row's thumbnail player, or nullptr.
    CFlashWnd* Thumbnail(int row) const;
    /// The row's picture box in client coordinates (the column header, when
    /// shown, lies at the top of the client area).
    QRect PictureBox(int row) const;
    /// The client area: the header (if any) and the rows' viewport.
    QRect ClientRect() const;
    int HeaderHeight() const;
    bool IsStopTimerRunning(unsigned id) const;

    /// Full path of the movie selected last.
    QString selectedMoviePath;
    ThumbnailPool thumbnailPool;
    TimerIdList stopTimers;
    int sortKey = 1;
    QString quality = QStringLiteral("Low");

signals:
    /// A command of the list ran (the main window refreshes its menus).
    void commandHandled(int id);
    /// A movie was double-clicked (its row or its thumbnail): play it full screen.
    void fullScreenRequested(const QString& path);

protected:
    /// Opens the menu at a screen point; returns the chosen action.
    virtual QAction* TrackPopupMenu(QMenu& menu, const QPoint& globalPos);
    /// Runs a drag of movies out of the list until it is dropped or given up.
    virtual void ExecDrag(QDrag& drag);

    void startDrag(Qt::DropActions supportedActions) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void updateGeometries() override;
    void doItemsLayout() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    friend class MovieRowDelegate;
    void OpenContextMenu(const QPoint& pos, const QPoint& globalPos);
    /// Removes a row with its player and its item, keeping the selection of
    /// the others (no neighbour is selected in its place).
    void RemoveRowAt(int row);
    /// Where a new row goes: after the rows that sort before it when the user
    /// sorted the list, else at the end.
    int InsertionRow(const MovieItem& item) const;
    void OnTimer(unsigned id);
    void SetTimer(unsigned id);
    bool KillTimer(unsigned id);
    void KillAllTimers();
    void PrepareRow(int row);
    void OnColumnClick(int column);
    void CheckSelectedAndFocused();
    void ReleaseThumbnail(MovieItem* item);
    void ApplyViewMode();
    QString RowPath(int row) const;
    QSize CellSize() const;
    /// The row's picture box in viewport coordinates.
    QRect BoxInViewport(int row) const;
    /// The name label's rectangle in viewport coordinates.
    QRect LabelRect(int row) const;
    void PaintRow(QPainter& painter, const QModelIndex& index) const;
    std::pair<int, int> RowsIntersecting(const QRect& area) const;

    MovieListModel* rows_ = nullptr;
    QHeaderView* header_ = nullptr;
    MovieLoadTarget* loadTarget_ = nullptr;
    int viewMode_ = LVS_ICON;
    std::map<unsigned, std::unique_ptr<QTimer>> timers_;
    std::unordered_set<const MovieItem*> beingMade_;
    QPersistentModelIndex selectedAndFocused_;
    QString menuTarget_;
    FileShell* fileShell_ = nullptr;
    std::unique_ptr<FileShell> desktopShell_;
    bool sortedByUser_ = false;
};
