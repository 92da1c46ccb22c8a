#pragma once
// The program's one top-level window: the button bar, the status bar, the
// movie list as its view and two docking bars (the directory explorer above
// the movie viewer, both on the left). Every menu command and button of the
// program arrives here, and so do the viewer's tool requests (events of the
// types 1025-1029).

#include "browse/MovieLoadTarget.h"
#include "browse/SearchHost.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <map>

class CDirTreeControlBar;
class CFlashControlBar;
class CFlashListView;
class CMainDialogBar;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMimeData;
class QStatusBar;
class QTimer;
class QToolBar;

class CMainFrame : public QMainWindow, public MovieLoadTarget, public SearchHost {
    Q_OBJECT
public:
    // Window ids of the frame's parts.
    static constexpr int AFX_IDW_STATUS_BAR = 59393;
    static constexpr int AFX_IDW_DIALOGBAR = 59397;
    static constexpr int IDW_VIEWER_BAR = 59425;
    static constexpr int IDW_EXPLORER_BAR = 59426;
    static constexpr int IDR_MAINFRAME = 128;

    /// The maker's home page and the download page of the free SWF library
    /// (string 61470).
    static const char* const kMakerHomePage;
    static const char* const kLibraryDownloadPage;

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    /// Builds the window's parts in their fixed order; false when one of them
    /// cannot be made (the program then ends).
    bool OnCreate();
    /// First showing (and again after New and Open): the explorer goes to the
    /// last folder listed, the docking bars take their saved sizes, the window shows.
    void ActivateFrame();
    /// A folder to open instead of the stored last folder at the next activation.
    void SetStartFolder(const QString& folder) { startFolder = folder; }

    /// Runs the command `id` (a menu item, a button or an accelerator); false
    /// for an id that nothing here handles.
    bool OnCommand(int id);

    // Outside programs.
    /// Starts the web browser on a web address or a local page, with a window
    /// size when width and height are both other than -1. Failures are silent.
    static void LaunchBrowser(const QString& target, int width, int height);
    void OnMakerSite();
    void OnDownloadLibrary();
    void OnViewDemo();
    void OnHelp();
    void OnEmail();
    void OnDelete();

    // Publishing tools.
    void OnCreateScreenSaver();
    void OnCreateDesktop();
    void OnCreateAutorun();
    void OnCreateStandAlonePlayer();
    void OnPreviewInBrowser();

    // Opening folders and movies.
    /// File > Open Folder...: a folder dialog, then that folder is listed.
    void OnOpenFolder();
    /// Opens a folder, or a movie's folder with the movie selected (typed,
    /// dropped or chosen). Empty when it was opened, otherwise why not (and
    /// nothing changed).
    QString OpenPath(const QString& path);
    /// The recent folder `index` of the File menu (0 the newest); one that is
    /// gone is said so and taken off the list.
    void OnRecentFolder(int index);
    /// The folders the File menu offers, newest first.
    QStringList recentFolders() const { return recentFolders_; }
    /// File > Go to Folder (Ctrl+L): the keyboard goes to the path field over
    /// the folder tree, its text selected (the explorer is shown if hidden).
    void OnGoToFolder();
    /// F5: the list reads its folder again, keeping its selection and players.
    void OnRefresh();
    /// F11: the viewer's movie full screen (Escape returns).
    void OnFullScreen();
    /// Plays `path` full screen, in the viewer's player (loaded there first
    /// unless it plays there already).
    void PlayFullScreen(const QString& path);
    /// What a drop of `data` opens: the first local folder or movie among its
    /// file URLs; empty when it holds none.
    static QString DroppedPath(const QMimeData* data);

    /// A line in the status bar's message pane (what a tool wrote where),
    /// until the next one or until it has stood for kStatusSeconds.
    void ShowStatusMessage(const QString& text);
    static constexpr int kStatusSeconds = 60;

    // Other commands.
    void OnViewButton();
    void OnSearch();
    void OnVolume();
    void OnOptions();
    void OnAppAbout();

    /// Hands a movie's full path to the viewer, which plays it.
    void LoadMovie(const QString& path) override;
    // The explorer, for the search.
    QString GetCurrentFolder() const override;
    bool GoToFolder(const QString& folder) override;

    /// The movie list (the frame's view).
    CFlashListView* GetActiveView() const { return listView; }
    /// The menu item of a command, or nullptr.
    QAction* MenuAction(int id) const;
    QMenu* Menu(const QString& title) const;
    /// Brings the menu states up to date as when `menu` is opened.
    void UpdateMenu(QMenu* menu);

    /// The last page written to the temporary folder (browser preview or demo
    /// page); deleted when the window goes.
    QString previewPagePath;

    // The window's parts, in the order they are built.
    QStatusBar* wndStatusBar = nullptr;
    CMainDialogBar* buttonBar = nullptr;
    CFlashControlBar* viewerBar = nullptr;
    CDirTreeControlBar* explorerBar = nullptr;
    QToolBar* buttonBarDock = nullptr;  // holds buttonBar at the top of the frame
    QLabel* messagePane = nullptr;
    QLabel* capsIndicator = nullptr;
    QLabel* numIndicator = nullptr;
    QLabel* scrollIndicator = nullptr;

    /// Menu item marks for the list's state: the item of a view mode, of a
    /// sort key and of a quality word.
    static int ViewModeItem(int mode);
    static int SortKeyItem(int key);
    static int QualityItem(const QString& word);
    /// The View button's order of modes: large icons, small icons, list, details.
    static int NextViewMode(int mode);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    /// Asks for a folder, starting at `folder`; false on Cancel. (The folder
    /// dialog; a test may answer instead.)
    virtual bool ChooseFolder(QString& folder);
    bool event(QEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    bool createView();
    bool createButtonBar();
    bool createStatusBar();
    bool createDockingBars();
    void dockBars();
    void createMenus();
    void createAccelerators();
    void updateIndicators();
    QAction* addCommand(QMenu* menu, int id, const QString& text, QActionGroup* group = nullptr,
                        bool checkable = false);
    void OnFileOpen();
    void UpdateRecentMenu();
    void OnFolderListed(const QString& folder);
    bool AcceptsDrag(const QDropEvent* event) const;

    CFlashListView* listView = nullptr;
    std::map<int, QAction*> actions;
    std::map<QString, QMenu*> menus;
    QString startFolder;
    QStringList recentFolders_;
    QMenu* fileMenu_ = nullptr;
    QAction* recentSeparator_ = nullptr;
    QTimer* statusReset_ = nullptr;
};
