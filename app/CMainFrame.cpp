#include "app/CMainFrame.h"

#include "app/CAboutDlg.h"
#include "app/COptionsDlg.h"
#include "app/CommandIds.h"
#include "app/CommandPrompts.h"
#include "app/OutsidePrograms.h"
#include "app/RecentFolders.h"
#include "app/SettingsStore.h"
#include "browse/CDirTreeControlBar.h"
#include "browse/CFlashListView.h"
#include "browse/CSearchDialog.h"
#include "controls/CHotBitmapButton.h"
#include "controls/CMainDialogBar.h"
#include "controls/DialogTemplate.h"
#include "resources/EmbeddedFiles.h"
#include "resources/ResourceIds.h"
#include "publish/AutorunTool.h"
#include "publish/DesktopTool.h"
#include "publish/PreviewPage.h"
#include "publish/ScreenSaverTool.h"
#include "publish/StandAlonePlayerTool.h"
#include "viewer/CFlashControlBar.h"
#include "viewer/CVolumeDlg.h"
#include "viewer/ToolMessages.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QGuiApplication>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

using namespace cmd;

const char* const CMainFrame::kMakerHomePage = "http://www.kelvane.example/";
const char* const CMainFrame::kLibraryDownloadPage = "http://www.kelvane.example/library/download.html";

namespace {

// String 57345: the message pane's text while no menu item is highlighted.
const char kReady[] = "Ready";

// The keyboard's lock lights, as the kernel shows them (LED class devices
// named "<input>::capslock" and so on). A light that cannot be read is off.
bool LockLightOn(const char* light)
{
    const QDir leds(QStringLiteral("/sys/class/leds"));
    for (const QString& name : leds.entryList({QStringLiteral("*::") + QLatin1String(light)}, QDir::Dirs | QDir::System)) {
        QFile f(leds.filePath(name) + QStringLiteral("/brightness"));
        if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed().toInt() > 0)
            return true;
    }
    return false;
}

QLabel* MakeIndicator(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + 10);
    label->setProperty("indicatorText", text);
    return label;
}

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(QStringLiteral("Kelvane"));
    viewer::SetMainWindow(this);
}

CMainFrame::~CMainFrame()
{
    // The last preview or demo page goes with the window; a failure is ignored.
    if (!previewPagePath.isEmpty())
        QFile::remove(previewPagePath);
}

// ---- creation ---------------------------------------------------------------

bool CMainFrame::OnCreate()
{
    // The frame's size at first start: three quarters of the screen, as a
    // window placed by the system would be.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize area = screen->availableGeometry().size();
        resize(area.width() * 3 / 4, area.height() * 3 / 4);
    }
    if (!createView())
        return false;
    createMenus();
    createAccelerators();
    if (!createButtonBar())
        return false;
    if (!createStatusBar())
        return false;
    if (!createDockingBars())
        return false;
    dockBars();
    // A folder or a movie dropped anywhere on the window is opened.
    setAcceptDrops(true);
    return true;
}

// The framework's own part of the frame's creation: the movie list as the
// view. The list reads "DirectoryView" as it is made.
bool CMainFrame::createView()
{
    listView = new CFlashListView(this);
    listView->setMovieLoadTarget(this);
    setCentralWidget(listView);
    connect(listView, &CFlashListView::fullScreenRequested, this, &CMainFrame::PlayFullScreen);
    return true;
}

bool CMainFrame::createButtonBar()
{
    buttonBarDock = new QToolBar(QStringLiteral("Toolbar"), this);
    buttonBarDock->setObjectName(QStringLiteral("ButtonBar"));
    buttonBarDock->setMovable(false);
    buttonBarDock->setFloatable(false);
    buttonBarDock->setContentsMargins(0, 0, 0, 0);
    buttonBarDock->layout()->setContentsMargins(0, 0, 0, 0);
    buttonBarDock->layout()->setSpacing(0);
    buttonBarDock->setStyleSheet(QStringLiteral("QToolBar { border: 0px; padding: 0px; spacing: 0px; }"));
    buttonBar = new CMainDialogBar(buttonBarDock);
    // Aligned to the top, without the bottom border of a top bar.
    if (!buttonBar->Create(buttonBarDock, IDR_MAINFRAME, CBRS_ALIGN_TOP, AFX_IDW_DIALOGBAR))
        return false;
    buttonBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttonBar->setMinimumHeight(buttonBar->sizeHint().height());
    buttonBarDock->addWidget(buttonBar);
    addToolBar(Qt::TopToolBarArea, buttonBarDock);
    connect(buttonBar, &CDialogBarEnh::command, this, [this](int id) { OnCommand(id); });
    return true;
}

bool CMainFrame::createStatusBar()
{
    wndStatusBar = new QStatusBar(this);
    controls::SetControlId(wndStatusBar, AFX_IDW_STATUS_BAR);
    messagePane = new QLabel(QString::fromLatin1(kReady), wndStatusBar);
    messagePane->setObjectName(QStringLiteral("messagePane"));
    wndStatusBar->addWidget(messagePane, 1);
    capsIndicator = MakeIndicator(QStringLiteral("CAP"), wndStatusBar);
    numIndicator = MakeIndicator(QStringLiteral("NUM"), wndStatusBar);
    scrollIndicator = MakeIndicator(QStringLiteral("SCRL"), wndStatusBar);
    wndStatusBar->addPermanentWidget(capsIndicator);
    wndStatusBar->addPermanentWidget(numIndicator);
    wndStatusBar->addPermanentWidget(scrollIndicator);
    setStatusBar(wndStatusBar);
    statusReset_ = new QTimer(this);
    statusReset_->setSingleShot(true);
    connect(statusReset_, &QTimer::timeout, this, [this] { messagePane->setText(QString::fromLatin1(kReady)); });
    updateIndicators();
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, &CMainFrame::updateIndicators);
    poll->start(250);
    return true;
}

void CMainFrame::updateIndicators()
{
    const struct {
        QLabel* pane;
        const char* light;
    } panes[] = {{capsIndicator, "capslock"}, {numIndicator, "numlock"}, {scrollIndicator, "scrolllock"}};
    for (const auto& p : panes)
        p.pane->setText(LockLightOn(p.light) ? p.pane->property("indicatorText").toString() : QString());
}

bool CMainFrame::createDockingBars()
{
    viewerBar = new CFlashControlBar(this);
    if (!viewerBar->CreateBar(QStringLiteral("Flash Viewer"), this, IDW_VIEWER_BAR, CBRS_ALIGN_TOP))
        return false;
    explorerBar = new CDirTreeControlBar(this);
    if (!explorerBar->CreateBar(QStringLiteral("Directory Explorer"), this, IDW_EXPLORER_BAR, CBRS_ALIGN_TOP))
        return false;
    // A folder selected in the explorer is listed into the frame's view.
    explorerBar->frameWnd.setActiveView(listView);
    connect(&explorerBar->frameWnd, &CDirTreeFrameWnd::folderListed, this, &CMainFrame::OnFolderListed);
    // Both bars may dock on every side (and float), and show tooltips.
    setDockOptions(dockOptions() | QMainWindow::AnimatedDocks);
    for (CSizingControlBar* bar : {static_cast<CSizingControlBar*>(viewerBar), static_cast<CSizingControlBar*>(explorerBar)})
        bar->setAllowedAreas(Qt::AllDockWidgetAreas);
    return true;
}

// One column on the left: the explorer on top, the viewer right below it.
void CMainFrame::dockBars()
{
    addDockWidget(Qt::LeftDockWidgetArea, explorerBar);
    addDockWidget(Qt::LeftDockWidgetArea, viewerBar);
    splitDockWidget(explorerBar, viewerBar, Qt::Vertical);
}

QMenu* CMainFrame::createPopupMenu()
{
    // The frame has no menu of its bars.
    return nullptr;
}

// ---- menus and accelerators ----------------------------------------------------

QAction* CMainFrame::addCommand(QMenu* menu, int id, const QString& text, QActionGroup* group, bool checkable)
{
    auto* action = new QAction(text, this);
    action->setData(id);
    action->setStatusTip(CommandPrompt(id));
    action->setCheckable(checkable || group);
    if (group)
        group->addAction(action);
    menu->addAction(action);
    actions[id] = action;
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    return action;
}

void CMainFrame::createMenus()
{
    QMenuBar* bar = menuBar();
    auto addMenu = [&](QMenu* parentMenu, const QString& title) {
        QMenu* m = parentMenu ? parentMenu->addMenu(title) : bar->addMenu(title);
        menus[QString(title).remove('&')] = m;
        connect(m, &QMenu::aboutToShow, this, [this, m] { UpdateMenu(m); });
        return m;
    };

    QMenu* file = addMenu(nullptr, QStringLiteral("&File"));
    fileMenu_ = file;
    addCommand(file, ID_FILE_OPEN_FOLDER, QStringLiteral("&Open Folder..."))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+O")));
    addCommand(file, ID_FILE_GO_TO_FOLDER, QStringLiteral("&Go to Folder"))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    // The recent folders come between the two separators (UpdateRecentMenu).
    file->addSeparator();
    recentSeparator_ = file->addSeparator();
    addCommand(file, ID_FILE_CLEAR_RECENT, QStringLiteral("Clear Recent Folders"));
    file->addSeparator();
    addCommand(file, ID_APP_EXIT, QStringLiteral("E&xit"));
    recentFolders_ = RecentFolders::Load();
    UpdateRecentMenu();

    QMenu* view = addMenu(nullptr, QStringLiteral("&View"));
    addCommand(view, ID_VIEW_TOOLBAR, QStringLiteral("&Toolbar"));
    addCommand(view, ID_VIEW_STATUS_BAR, QStringLiteral("&Status Bar"), nullptr, true);
    addCommand(view, ID_VIEW_PREVIEW, QStringLiteral("&Preview"), nullptr, true);
    addCommand(view, ID_VIEW_DIRECTORY, QStringLiteral("&Directory"), nullptr, true);
    view->addSeparator();
    addCommand(view, ID_VIEW_REFRESH, QStringLiteral("&Refresh"))->setShortcut(QKeySequence(Qt::Key_F5));
    addCommand(view, ID_VIEW_FULL_SCREEN, QStringLiteral("&Full Screen"))->setShortcut(QKeySequence(Qt::Key_F11));
    view->addSeparator();
    auto* modes = new QActionGroup(this);
    addCommand(view, ID_VIEW_LARGEICONS, QStringLiteral("Large Icons"), modes);
    addCommand(view, ID_VIEW_SMALLICONS, QStringLiteral("Small Icons"), modes);
    addCommand(view, ID_VIEW_LIST, QStringLiteral("List"), modes);
    addCommand(view, ID_VIEW_DETAILS, QStringLiteral("Details"), modes);
    view->addSeparator();
    QMenu* sort = addMenu(view, QStringLiteral("Sort"));
    auto* keys = new QActionGroup(this);
    addCommand(sort, ID_SORT_NAME, QStringLiteral("by Name"), keys);
    addCommand(sort, ID_SORT_DATE, QStringLiteral("by Date"), keys);
    addCommand(sort, ID_SORT_SIZE, QStringLiteral("by Size"), keys);
    addCommand(sort, ID_SORT_DIRECTORY, QStringLiteral("by Directory"), keys);
    sort->addSeparator();
    addCommand(sort, ID_SORT_ASCENDING, QStringLiteral("Ascending"), nullptr, true);
    addCommand(sort, ID_SORT_DESCENDING, QStringLiteral("Descending"), nullptr, true);
    QMenu* quality = addMenu(view, QStringLiteral("Quality"));
    auto* words = new QActionGroup(this);
    addCommand(quality, ID_QUALITY_BEST, QStringLiteral("Best"), words);
    addCommand(quality, ID_QUALITY_HIGH, QStringLiteral("High"), words);
    addCommand(quality, ID_QUALITY_MEDIUM, QStringLiteral("Medium"), words);
    addCommand(quality, ID_QUALITY_LOW, QStringLiteral("Low"), words);

    QMenu* tools = addMenu(nullptr, QStringLiteral("&Tools"));
    addCommand(tools, ID_TOOLS_SCREENSAVER, QStringLiteral("Create Screen Saver"));
    addCommand(tools, ID_TOOLS_DESKTOP, QStringLiteral("Create Desktop"));
    addCommand(tools, ID_TOOLS_AUTORUN, QStringLiteral("Create Autorun"));
    addCommand(tools, ID_TOOLS_STANDALONE, QStringLiteral("Create a Stand Alone Player"));
    addCommand(tools, ID_TOOLS_PREVIEW, QStringLiteral("Preview in Browser"));
    tools->addSeparator();
    addCommand(tools, ID_TOOLS_EMAIL, QStringLiteral("Email File To..."));
    tools->addSeparator();
    addCommand(tools, ID_TOOLS_OPTIONS, QStringLiteral("Options"));

    QMenu* help = addMenu(nullptr, QStringLiteral("&Help"));
    addCommand(help, ID_HELP_HELP, QStringLiteral("Help"));
    addCommand(help, ID_HELP_DEMO, QStringLiteral("View Demo"));
    addCommand(help, ID_HELP_DOWNLOAD, QStringLiteral("Download Flash Library"));
    help->addSeparator();
    addCommand(help, ID_APP_ABOUT, QStringLiteral("&About Kelvane..."));
}

// Accelerator table 128. Only New and Open have an effect of their own; the
// others are bound as the table binds them and find no handler.
void CMainFrame::createAccelerators()
{
    const struct {
        const char* keys;
        int id;
    } table[] = {
        {"Ctrl+N", ID_FILE_NEW},        {"Ctrl+O", ID_FILE_OPEN},       {"Ctrl+S", ID_FILE_SAVE},
        {"Ctrl+P", ID_FILE_PRINT},      {"Ctrl+Z", ID_EDIT_UNDO},       {"Alt+Backspace", ID_EDIT_UNDO},
        {"Ctrl+X", ID_EDIT_CUT},        {"Shift+Del", ID_EDIT_CUT},     {"Ctrl+C", ID_EDIT_COPY},
        {"Ctrl+Ins", ID_EDIT_COPY},     {"Ctrl+V", ID_EDIT_PASTE},      {"Shift+Ins", ID_EDIT_PASTE},
        {"F6", ID_NEXT_PANE},           {"Shift+F6", ID_PREV_PANE},
    };
    for (const auto& a : table) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(a.keys)), this);
        shortcut->setObjectName(QStringLiteral("accel-%1").arg(a.id));
        const int id = a.id;
        connect(shortcut, &QShortcut::activated, this, [this, id] { OnCommand(id); });
    }
}

QAction* CMainFrame::MenuAction(int id) const
{
    const auto it = actions.find(id);
    return it == actions.end() ? nullptr : it->second;
}

QMenu* CMainFrame::Menu(const QString& title) const
{
    const auto it = menus.find(title);
    return it == menus.end() ? nullptr : it->second;
}

int CMainFrame::ViewModeItem(int mode)
{
    switch (mode) {
    case 1: return ID_VIEW_DETAILS;
    case 2: return ID_VIEW_SMALLICONS;
    case 3: return ID_VIEW_LIST;
    default: return ID_VIEW_LARGEICONS;
    }
}

int CMainFrame::SortKeyItem(int key)
{
    switch (key < 0 ? -key : key) {
    case 2: return ID_SORT_SIZE;
    case 3: return ID_SORT_DIRECTORY;
    case 4: return ID_SORT_DATE;
    default: return ID_SORT_NAME;
    }
}

int CMainFrame::QualityItem(const QString& word)
{
    if (word == QLatin1String("Best"))
        return ID_QUALITY_BEST;
    if (word == QLatin1String("High"))
        return ID_QUALITY_HIGH;
    if (word == QLatin1String("Low"))
        return ID_QUALITY_LOW;
    return ID_QUALITY_MEDIUM;
}

int CMainFrame::NextViewMode(int mode)
{
    switch (mode) {
    case 0: return 2;
    case 2: return 3;
    case 3: return 1;
    default: return 0;
    }
}

// The marks and greyed items are worked out when a menu opens, from the
// state of the list, the bars and the selection at that moment.
void CMainFrame::UpdateMenu(QMenu* menu)
{
    if (menu == Menu(QStringLiteral("View"))) {
        MenuAction(ID_VIEW_STATUS_BAR)->setChecked(wndStatusBar->isVisible());
        MenuAction(ID_VIEW_PREVIEW)->setChecked(viewerBar->isVisible());
        MenuAction(ID_VIEW_DIRECTORY)->setChecked(explorerBar->isVisible());
        MenuAction(ViewModeItem(listView->GetViewMode()))->setChecked(true);
    } else if (menu == Menu(QStringLiteral("Sort"))) {
        const int key = listView->sortKey;
        MenuAction(SortKeyItem(key))->setChecked(true);
        MenuAction(ID_SORT_ASCENDING)->setChecked(key > 0);
        MenuAction(ID_SORT_DESCENDING)->setChecked(key < 0);
    } else if (menu == Menu(QStringLiteral("Quality"))) {
        MenuAction(QualityItem(listView->quality))->setChecked(true);
    } else if (menu == fileMenu_) {
        MenuAction(ID_FILE_CLEAR_RECENT)->setEnabled(!recentFolders_.isEmpty());
    } else if (menu == Menu(QStringLiteral("Tools"))) {
        const bool selected = !listView->selectedMoviePath.isEmpty();
        MenuAction(ID_TOOLS_SCREENSAVER)->setEnabled(selected);
        MenuAction(ID_TOOLS_EMAIL)->setEnabled(selected);
    }
}

// ---- commands -------------------------------------------------------------------

bool CMainFrame::OnCommand(int id)
{
    switch (id) {
    case ID_APP_EXIT: close(); return true;
    case ID_VIEW_TOOLBAR: buttonBarDock->setVisible(!buttonBarDock->isVisible()); return true;
    case ID_VIEW_STATUS_BAR: wndStatusBar->setVisible(!wndStatusBar->isVisible()); return true;
    case ID_VIEW_PREVIEW: viewerBar->setVisible(!viewerBar->isVisible()); return true;
    case ID_VIEW_DIRECTORY: explorerBar->setVisible(!explorerBar->isVisible()); return true;
    case ID_TOOLS_SCREENSAVER: OnCreateScreenSaver(); return true;
    case ID_TOOLS_DESKTOP: OnCreateDesktop(); return true;
    case ID_TOOLS_AUTORUN: OnCreateAutorun(); return true;
    case ID_TOOLS_STANDALONE: OnCreateStandAlonePlayer(); return true;
    case ID_TOOLS_PREVIEW: OnPreviewInBrowser(); return true;
    case ID_TOOLS_EMAIL: OnEmail(); return true;
    case ID_TOOLS_OPTIONS: OnOptions(); return true;
    case ID_HELP_HELP: OnHelp(); return true;
    case ID_HELP_DEMO: OnViewDemo(); return true;
    case ID_HELP_DOWNLOAD: OnDownloadLibrary(); return true;
    case ID_APP_ABOUT: OnAppAbout(); return true;
    case ID_FILE_NEW: ActivateFrame(); return true;
    case ID_FILE_OPEN: OnFileOpen(); return true;
    case ID_FILE_OPEN_FOLDER: OnOpenFolder(); return true;
    case ID_FILE_CLEAR_RECENT:
        RecentFolders::Clear();
        recentFolders_.clear();
        UpdateRecentMenu();
        return true;
    case ID_VIEW_REFRESH: OnRefresh(); return true;
    case ID_FILE_GO_TO_FOLDER: OnGoToFolder(); return true;
    case ID_VIEW_FULL_SCREEN: OnFullScreen(); return true;
    case IDC_MAKER_BUTTON: OnMakerSite(); return true;
    case IDC_VIEW_BUTTON: OnViewButton(); return true;
    case IDC_VOLUME_BUTTON: OnVolume(); return true;
    case IDC_SEARCH_BUTTON: OnSearch(); return true;
    case IDC_DELETE_BUTTON: OnDelete(); return true;
    case IDC_HELP_BUTTON: OnHelp(); return true;
    default: break;
    }
    if (id >= ID_FILE_RECENT_FIRST && id <= ID_FILE_RECENT_LAST) {
        OnRecentFolder(id - ID_FILE_RECENT_FIRST);
        return true;
    }
    // View modes, sorting, quality, Stop All and Play All are the list's own.
    return listView->OnCommand(id);
}

bool CMainFrame::event(QEvent* e)
{
    switch (int(e->type())) {
    case WM_PREVIEW_IN_BROWSER: OnPreviewInBrowser(); break;
    case WM_CREATE_SCREENSAVER: OnCreateScreenSaver(); break;
    case WM_CREATE_DESKTOP: OnCreateDesktop(); break;
    case WM_CREATE_STANDALONE: OnCreateStandAlonePlayer(); break;
    case WM_CREATE_AUTORUN: OnCreateAutorun(); break;
    default: return QMainWindow::event(e);
    }
    e->accept();
    return true;
}

void CMainFrame::OnViewButton() { listView->SetViewMode(NextViewMode(listView->GetViewMode())); }

void CMainFrame::OnVolume()
{
    // Every press makes a popup of its own, over the Volume button.
    auto* popup = new CVolumeDlg(this);
    popup->Create();
    QWidget* button = buttonBar->volumeButton ? static_cast<QWidget*>(buttonBar->volumeButton) : buttonBar;
    popup->move(button->mapToGlobal(QPoint(0, 0)));
    popup->show();
}

void CMainFrame::OnSearch()
{
    CSearchDialog::RunSearch(*this, this);
}

void CMainFrame::OnOptions()
{
    COptionsDlg dialog(this);
    dialog.exec();
}

void CMainFrame::OnAppAbout()
{
    CAboutDlg about(nullptr);
    about.exec();
}

void CMainFrame::OnFileOpen()
{
    // The document reads nothing from the chosen file; choosing one renews the
    // frame as a new document does.
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), QString(),
                                                        QStringLiteral("All Files (*)"));
    if (!chosen.isEmpty())
        ActivateFrame();
}

// The publishing tools take the selected movie themselves and answer "Please
// select a Flash movie." when there is none.
// Each says in the status bar what it wrote where.
void CMainFrame::OnCreateScreenSaver()
{
    ShowStatusMessage(publish::RunCreateScreenSaver(this, listView->selectedMoviePath).text);
}

void CMainFrame::OnCreateDesktop()
{
    ShowStatusMessage(publish::RunCreateDesktop(this, listView->selectedMoviePath).text);
}

void CMainFrame::OnCreateAutorun()
{
    ShowStatusMessage(publish::RunCreateAutorun(this, listView->selectedMoviePath).text);
}

void CMainFrame::OnCreateStandAlonePlayer()
{
    ShowStatusMessage(publish::RunCreateStandAlonePlayer(this, listView->selectedMoviePath).text);
}

void CMainFrame::OnPreviewInBrowser()
{
    // The preview page takes the place of the last page, the demo page included.
    ShowStatusMessage(publish::RunPreviewInBrowser(
        this, listView->selectedMoviePath, previewPagePath, &CMainFrame::LaunchBrowser)
                          .text);
}

void CMainFrame::ShowStatusMessage(const QString& text)
{
    if (text.isEmpty())
        return; // the command ended before writing anything
    messagePane->setText(text);
    messagePane->setToolTip(text);
    statusReset_->start(kStatusSeconds * 1000);
}

// ---- outside programs -----------------------------------------------------------

void CMainFrame::LaunchBrowser(const QString& target, int width, int height)
{
    outside::StartBrowser(target, width, height);
}

void CMainFrame::OnMakerSite() { LaunchBrowser(QString::fromLatin1(kMakerHomePage), -1, -1); }

void CMainFrame::OnDownloadLibrary() { LaunchBrowser(QString::fromLatin1(kLibraryDownloadPage), -1, -1); }

void CMainFrame::OnViewDemo()
{
    const auto page = resources::FindEmbeddedFile(resources::kTypeHtml, resources::kDemoPageId);
    if (!page)
        return;
    const QByteArray bytes(reinterpret_cast<const char*>(page->data()), qsizetype(page->size()));
    if (!outside::WriteDemoPage(bytes, previewPagePath))
        return;
    LaunchBrowser(previewPagePath, 750, 600);
}

void CMainFrame::OnHelp()
{
    QString path = QFile::decodeName(QByteArray::fromStdString(SettingsStore().GetHelpPath()));
    // Nothing recorded: the help installed with the program, in the shared
    // files beside its folder (PREFIX/share/kelvane/help for PREFIX/bin/kelvane).
    if (path.isEmpty()) {
        const QString installed = QDir(QCoreApplication::applicationDirPath())
                                      .absoluteFilePath(QStringLiteral("../share/kelvane/help/index.html"));
        if (!QFileInfo(installed).isFile())
            return;
        path = QDir::cleanPath(installed);
    }
    outside::OpenHelpFile(path);
}

void CMainFrame::OnEmail()
{
    const QString path = listView->selectedMoviePath;
    if (path.isEmpty())
        return;
    outside::MailFile(path, this, [this](const QString& text) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Email File To..."), text, QMessageBox::Ok, this);
        box.exec();
    });
}

void CMainFrame::OnDelete()
{
    const QString path = listView->selectedMoviePath;
    if (path.isEmpty())
        return;
    QMessageBox ask(QMessageBox::Question, QStringLiteral("Kelvane"),
                    QStringLiteral("Are you sure you want to delete\n'%1'?").arg(path),
                    QMessageBox::Yes | QMessageBox::No, this);
    ask.setDefaultButton(QMessageBox::Yes);
    if (ask.exec() != QMessageBox::Yes)
        return;
    const QString error = outside::DeleteMovieFile(path);
    if (!error.isEmpty()) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Error"), error, QMessageBox::Ok, this);
        box.exec();
        return;
    }
    // The row goes with its player and its item; the list closes the gap. The
    // selected path keeps naming the deleted file.
    const QString fileName = path.mid(path.lastIndexOf('/') + 1);
    if (!listView->RemoveMovieRow(fileName)) {
        listView->Arrange();
        listView->ReleaseHiddenThumbnails();
    }
    viewerBar->LoadPreview();
}

// ---- the explorer, the viewer and the list ----------------------------------------

void CMainFrame::LoadMovie(const QString& path) { viewerBar->LoadMovie(path); }

QString CMainFrame::GetCurrentFolder() const { return explorerBar->frameWnd.GetCurrentFolder(); }

bool CMainFrame::GoToFolder(const QString& folder) { return explorerBar->frameWnd.GoToFolder(folder); }

// ---- showing and closing -------------------------------------------------------

void CMainFrame::ActivateFrame()
{
    QString folder = startFolder;
    startFolder.clear();
    if (folder.isEmpty())
        folder = QFile::decodeName(QByteArray::fromStdString(SettingsStore().GetLastDirectory()));
    if (!folder.isEmpty())
        explorerBar->frameWnd.GoToFolder(folder);
    explorerBar->LoadSizes(QStringLiteral("DirTreeBar"));
    viewerBar->LoadSizes(QStringLiteral("PreviewBar"));
    show();
    // The docks take a size only once the shown frame has been laid out, which
    // happens in the event loop; the saved sizes are given again then.
    QTimer::singleShot(0, this, [this] {
        explorerBar->LoadSizes(QStringLiteral("DirTreeBar"));
        viewerBar->LoadSizes(QStringLiteral("PreviewBar"));
    });
    raise();
    activateWindow();
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    listView->ReleaseAllItems();
    SettingsStore().SetDirectoryView(listView->GetViewMode());
    explorerBar->SaveSizes(QStringLiteral("DirTreeBar"));
    viewerBar->SaveSizes(QStringLiteral("PreviewBar"));
    e->accept();
}
