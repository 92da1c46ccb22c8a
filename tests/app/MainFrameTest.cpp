#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <memory>
#include <unistd.h>

#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "app/SettingsStore.h"
#include "browse/CDirTreeControlBar.h"
#include "browse/CFlashListView.h"
#include "controls/CHotBitmapButton.h"
#include "controls/CMainDialogBar.h"
#include "controls/DialogTemplate.h"
#include "platform/ProfileStore.h"
#include "resources/EmbeddedFiles.h"
#include "resources/ResourceIds.h"
#include "tests/support/AppTestSupport.h"
#include "tools/SwfWriter.h"
#include "viewer/CFlashControlBar.h"
#include "viewer/CVolumeDlg.h"
#include "viewer/ToolMessages.h"

using namespace cmd;

namespace {

// A small movie: a square of one colour on a stage of the given size.
void WriteMovie(const QString& path, int width, int height, uint8_t red, int frames = 2)
{
    using namespace swfwriter;
    SwfWriter w(6, Rect{0, width * 20, 0, height * 20}, 12);
    w.setBackground(Rgba{255, 255, 255, 255});
    ShapeBuilder shape;
    shape.rect(Rect{0, 400, 0, 400}, 1);
    const uint16_t id = w.defineShape(1, Rect{0, 400, 0, 400}, {FillStyle::solid(Rgba{red, 80, 160, 255})}, {}, shape);
    for (int f = 0; f < frames; ++f) {
        TagList::Place p;
        p.depth = 1;
        p.matrix = Matrix::translate(f * 100, 100);
        if (f == 0)
            p.character = id;
        else
            p.move = true;
        w.placeObject2(p);
        w.showFrame();
    }
    w.end();
    ASSERT_TRUE(writeFile(path.toStdString(), w.finish()));
}

class MainFrameTest : public ::testing::Test {
protected:
    apptest::AppGuard app;
    apptest::PrivateHome home;
    QString movies;
    std::unique_ptr<CMainFrame> frame;

    void SetUp() override
    {
        movies = home.Path("movies");
        QDir().mkpath(movies);
        WriteMovie(movies + "/Alpha.swf", 100, 80, 200);
        WriteMovie(movies + "/Beta.swf", 320, 240, 40, 30);
        WriteMovie(movies + "/Gamma.swf", 160, 120, 120, 8);
    }
    void TearDown() override { frame.reset(); }

    // A main window made and shown as at start-up, opened at `folder` through
    // the stored last folder.
    CMainFrame& Open(const QString& folder)
    {
        if (!folder.isEmpty())
            SettingsStore().SetLastDirectory(QFile::encodeName(folder).toStdString());
        frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame->OnCreate());
        frame->resize(1000, 700);
        frame->ActivateFrame();
        QApplication::setActiveWindow(frame.get());
        apptest::Settle(50);
        return *frame;
    }
    CMainFrame& Open() { return Open(movies); }

    CFlashListView& List() { return *frame->GetActiveView(); }
    int RowOf(const QString& name)
    {
        for (int r = 0; r < List().GetItemCount(); ++r)
            if (List().GetItemText(r, 0) == name)
                return r;
        return -1;
    }
    QStringList Names()
    {
        QStringList names;
        for (int r = 0; r < List().GetItemCount(); ++r)
            names << List().GetItemText(r, 0);
        return names;
    }
    // Selects a row as a click does: selected and focused.
    void Select(const QString& name)
    {
        const int row = RowOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        List().setCurrentIndex(List().model()->index(row, 0));
        apptest::Settle(10);
        ASSERT_EQ(List().selectedMoviePath, movies + "/" + name);
    }
    // Opens a menu as the user does (its states are worked out then).
    QMenu* Show(const QString& title)
    {
        QMenu* m = frame->Menu(title);
        EXPECT_TRUE(m) << title.toStdString();
        if (m)
            emit m->aboutToShow();
        return m;
    }
    QAction* Item(int id)
    {
        QAction* a = frame->MenuAction(id);
        EXPECT_TRUE(a) << id;
        return a;
    }
    QAbstractButton* Button(int id)
    {
        auto* b = qobject_cast<QAbstractButton*>(controls::GetDlgItem(frame->buttonBar, id));
        EXPECT_TRUE(b) << id;
        return b;
    }
    int CheckedOf(std::initializer_list<int> ids)
    {
        int found = 0;
        for (int id : ids)
            if (Item(id)->isChecked()) {
                EXPECT_EQ(found, 0) << "two marks in one radio group";
                found = id;
            }
        return found;
    }
};

TEST_F(MainFrameTest, PartsAreBuiltAndPlacedAsAtStartUp)
{
    Open();
    EXPECT_EQ(frame->windowTitle(), "Kelvane");
    // Button bar 128 at the top with its six picture buttons.
    ASSERT_TRUE(frame->buttonBar);
    EXPECT_EQ(frame->buttonBar->barId(), 59397);
    EXPECT_EQ(frame->toolBarArea(frame->buttonBarDock), Qt::TopToolBarArea);
    for (int id : {1013, 1014, 1015, 1016, 1017, 1020})
        EXPECT_TRUE(Button(id));
    // The five command buttons keep to the right edge, 40 pixels apart.
    const int right = frame->buttonBar->width();
    EXPECT_EQ(Button(1013)->x(), right - 40);
    EXPECT_EQ(Button(1016)->x(), right - 200);

    // Status bar: message pane with "Ready", then CAP, NUM, SCRL.
    ASSERT_TRUE(frame->wndStatusBar);
    EXPECT_EQ(controls::ControlId(frame->wndStatusBar), 59393);
    EXPECT_EQ(frame->messagePane->text(), "Ready");
    for (QLabel* indicator : {frame->capsIndicator, frame->numIndicator, frame->scrollIndicator})
        EXPECT_TRUE(indicator && indicator->isVisible());

    // Both docking bars in one column on the left, the viewer below the explorer.
    EXPECT_EQ(frame->explorerBar->windowTitle(), "Directory Explorer");
    EXPECT_EQ(frame->viewerBar->windowTitle(), "Flash Viewer");
    EXPECT_EQ(frame->explorerBar->barId(), 59426);
    EXPECT_EQ(frame->viewerBar->barId(), 59425);
    EXPECT_EQ(frame->dockWidgetArea(frame->explorerBar), Qt::LeftDockWidgetArea);
    EXPECT_EQ(frame->dockWidgetArea(frame->viewerBar), Qt::LeftDockWidgetArea);
    EXPECT_GE(frame->viewerBar->y(), frame->explorerBar->y() + frame->explorerBar->height());
    EXPECT_EQ(frame->viewerBar->x(), frame->explorerBar->x());
    EXPECT_LT(frame->explorerBar->x(), List().mapTo(frame.get(), QPoint(0, 0)).x());

    // Opened at the last folder: its three movies are listed.
    EXPECT_EQ(Names().size(), 3);
    EXPECT_TRUE(Names().contains("Beta.swf"));
    EXPECT_EQ(frame->GetCurrentFolder(), movies + "/");
}

TEST_F(MainFrameTest, MenuHoldsEveryCommandWithItsText)
{
    Open();
    const std::vector<std::pair<int, QString>> items = {
        {57665, "E&xit"},        {59392, "&Toolbar"},        {59393, "&Status Bar"},   {32796, "&Preview"},
        {32797, "&Directory"},   {32777, "Large Icons"},     {32778, "Small Icons"},   {59410, "List"},
        {59411, "Details"},      {32781, "by Name"},         {32782, "by Date"},       {32783, "by Size"},
        {32803, "by Directory"}, {32804, "Ascending"},       {32805, "Descending"},    {32784, "Best"},
        {32785, "High"},         {32786, "Medium"},          {32787, "Low"},           {32775, "Create Screen Saver"},
        {32792, "Create Desktop"}, {32793, "Create Autorun"}, {32794, "Create a Stand Alone Player"},
        {32795, "Preview in Browser"}, {32776, "Email File To..."}, {32798, "Options"}, {32806, "Help"},
        {32807, "View Demo"},    {32808, "Download Flash Library"}, {57664, "&About Kelvane..."},
    };
    for (const auto& [id, text] : items) {
        ASSERT_TRUE(frame->MenuAction(id)) << id;
        EXPECT_EQ(frame->MenuAction(id)->text(), text) << id;
    }
    QStringList titles;
    for (QAction* a : frame->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&View", "&Tools", "&Help"}));
}

TEST_F(MainFrameTest, MenuPromptShowsInTheMessagePaneThenReadyAgain)
{
    Open();
    Item(ID_VIEW_PREVIEW)->showStatusText(frame.get());
    EXPECT_EQ(frame->wndStatusBar->currentMessage(), "Show or hide the Preview Window");
    QStatusTipEvent leave{QString()};
    QApplication::sendEvent(frame.get(), &leave);
    EXPECT_TRUE(frame->wndStatusBar->currentMessage().isEmpty());
    EXPECT_EQ(frame->messagePane->text(), "Ready");
    for (const auto& [id, action] : std::map<int, QAction*>{{ID_APP_EXIT, Item(ID_APP_EXIT)}})
        EXPECT_FALSE(action->statusTip().isEmpty()) << id;
}

TEST_F(MainFrameTest, ToolbarTogglesWithoutACheckMark)
{
    Open();
    QAction* toolbar = Item(ID_VIEW_TOOLBAR);
    Show("View");
    EXPECT_FALSE(toolbar->isCheckable());
    EXPECT_FALSE(toolbar->isChecked());
    toolbar->trigger();
    EXPECT_FALSE(frame->buttonBarDock->isVisible());
    Show("View");
    EXPECT_FALSE(toolbar->isChecked());
    toolbar->trigger();
    EXPECT_TRUE(frame->buttonBarDock->isVisible());
}

TEST_F(MainFrameTest, BarCommandsShowAndHideWithCheckMarks)
{
    Open();
    struct Case {
        int id;
        std::function<QWidget*()> bar;
    };
    const Case cases[] = {{ID_VIEW_STATUS_BAR, [&] { return static_cast<QWidget*>(frame->wndStatusBar); }},
                          {ID_VIEW_PREVIEW, [&] { return static_cast<QWidget*>(frame->viewerBar); }},
                          {ID_VIEW_DIRECTORY, [&] { return static_cast<QWidget*>(frame->explorerBar); }}};
    for (const Case& c : cases) {
        Show("View");
        EXPECT_TRUE(Item(c.id)->isChecked()) << c.id;
        Item(c.id)->trigger();
        EXPECT_FALSE(c.bar()->isVisible()) << c.id;
        Show("View");
        EXPECT_FALSE(Item(c.id)->isChecked()) << c.id;
        Item(c.id)->trigger();
        EXPECT_TRUE(c.bar()->isVisible()) << c.id;
        Show("View");
        EXPECT_TRUE(Item(c.id)->isChecked()) << c.id;
    }
}

TEST_F(MainFrameTest, ViewModeItemsAndTheirRadioMark)
{
    Open();
    const std::pair<int, int> modes[] = {{ID_VIEW_DETAILS, 1}, {ID_VIEW_SMALLICONS, 2}, {ID_VIEW_LIST, 3},
                                         {ID_VIEW_LARGEICONS, 0}};
    for (const auto& [id, mode] : modes) {
        Item(id)->trigger();
        EXPECT_EQ(List().GetViewMode(), mode) << id;
        Show("View");
        EXPECT_EQ(CheckedOf({ID_VIEW_LARGEICONS, ID_VIEW_SMALLICONS, ID_VIEW_LIST, ID_VIEW_DETAILS}), id);
    }
    // The mark follows the list, however its mode was changed.
    List().SetViewMode(3);
    Show("View");
    EXPECT_EQ(CheckedOf({ID_VIEW_LARGEICONS, ID_VIEW_SMALLICONS, ID_VIEW_LIST, ID_VIEW_DETAILS}), ID_VIEW_LIST);
}

TEST_F(MainFrameTest, ViewButtonCyclesThroughTheFourViews)
{
    Open();
    ASSERT_EQ(List().GetViewMode(), 0);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        Button(IDC_VIEW_BUTTON)->click();
        seen.push_back(List().GetViewMode());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 1, 0}));
}

TEST_F(MainFrameTest, SortCommandsKeepTheDirection)
{
    Open();
    ASSERT_EQ(List().sortKey, 1);
    Item(ID_SORT_SIZE)->trigger();
    EXPECT_EQ(List().sortKey, 2);
    EXPECT_EQ(Names(), (QStringList{"Alpha.swf", "Gamma.swf", "Beta.swf"}));
    Item(ID_SORT_DESCENDING)->trigger();
    EXPECT_EQ(List().sortKey, -2);
    EXPECT_EQ(Names(), (QStringList{"Beta.swf", "Gamma.swf", "Alpha.swf"}));
    Item(ID_SORT_DATE)->trigger();
    EXPECT_EQ(List().sortKey, -4);
    Item(ID_SORT_ASCENDING)->trigger();
    EXPECT_EQ(List().sortKey, 4);
    Item(ID_SORT_NAME)->trigger();
    EXPECT_EQ(List().sortKey, 1);
    EXPECT_EQ(Names(), (QStringList{"Alpha.swf", "Beta.swf", "Gamma.swf"}));
    // Ascending while already ascending changes nothing.
    Item(ID_SORT_ASCENDING)->trigger();
    EXPECT_EQ(List().sortKey, 1);
    EXPECT_EQ(Names(), (QStringList{"Alpha.swf", "Beta.swf", "Gamma.swf"}));
}

TEST_F(MainFrameTest, SortMarksFollowTheKey)
{
    Open();
    struct Case {
        int key;
        int item;
        bool ascending, descending;
    };
    const Case cases[] = {{1, ID_SORT_NAME, true, false},       {2, ID_SORT_SIZE, true, false},
                          {3, ID_SORT_DIRECTORY, true, false},  {4, ID_SORT_DATE, true, false},
                          {-2, ID_SORT_SIZE, false, true},      {-4, ID_SORT_DATE, false, true},
                          {0, ID_SORT_NAME, false, false},      {7, ID_SORT_NAME, true, false}};
    for (const Case& c : cases) {
        List().sortKey = c.key;
        Show("Sort");
        EXPECT_EQ(CheckedOf({ID_SORT_NAME, ID_SORT_DATE, ID_SORT_SIZE, ID_SORT_DIRECTORY}), c.item) << c.key;
        EXPECT_EQ(Item(ID_SORT_ASCENDING)->isChecked(), c.ascending) << c.key;
        EXPECT_EQ(Item(ID_SORT_DESCENDING)->isChecked(), c.descending) << c.key;
    }
}

TEST_F(MainFrameTest, QualityItemsAndTheirRadioMark)
{
    Open();
    const std::pair<int, QString> items[] = {
        {ID_QUALITY_BEST, "Best"}, {ID_QUALITY_HIGH, "High"}, {ID_QUALITY_MEDIUM, "Medium"}, {ID_QUALITY_LOW, "Low"}};
    for (const auto& [id, word] : items) {
        Item(id)->trigger();
        EXPECT_EQ(List().quality, word);
        Show("Quality");
        EXPECT_EQ(CheckedOf({ID_QUALITY_BEST, ID_QUALITY_HIGH, ID_QUALITY_MEDIUM, ID_QUALITY_LOW}), id);
    }
    List().quality = "Autolow";  // any other word counts as "Medium"
    Show("Quality");
    EXPECT_EQ(CheckedOf({ID_QUALITY_BEST, ID_QUALITY_HIGH, ID_QUALITY_MEDIUM, ID_QUALITY_LOW}), ID_QUALITY_MEDIUM);
}

TEST_F(MainFrameTest, MailAndScreenSaverAreGreyedWithoutASelection)
{
    Open();
    Show("Tools");
    EXPECT_FALSE(Item(ID_TOOLS_SCREENSAVER)->isEnabled());
    EXPECT_FALSE(Item(ID_TOOLS_EMAIL)->isEnabled());
    for (int id : {ID_TOOLS_DESKTOP, ID_TOOLS_AUTORUN, ID_TOOLS_STANDALONE, ID_TOOLS_PREVIEW, ID_TOOLS_OPTIONS})
        EXPECT_TRUE(Item(id)->isEnabled()) << id;
    Select("Gamma.swf");
    Show("Tools");
    EXPECT_TRUE(Item(ID_TOOLS_SCREENSAVER)->isEnabled());
    EXPECT_TRUE(Item(ID_TOOLS_EMAIL)->isEnabled());
}

TEST_F(MainFrameTest, PublishingCommandsReportAMissingSelection)
{
    Open();
    const std::pair<int, int> commands[] = {{ID_TOOLS_SCREENSAVER, WM_CREATE_SCREENSAVER},
                                            {ID_TOOLS_DESKTOP, WM_CREATE_DESKTOP},
                                            {ID_TOOLS_AUTORUN, WM_CREATE_AUTORUN},
                                            {ID_TOOLS_STANDALONE, WM_CREATE_STANDALONE},
                                            {ID_TOOLS_PREVIEW, WM_PREVIEW_IN_BROWSER}};
    for (const auto& [id, message] : commands) {
        apptest::ModalDriver driver;
        EXPECT_TRUE(frame->OnCommand(id));
        // The viewer's tool buttons reach the same handler through their message.
        EXPECT_TRUE(viewer::SendToolMessage(message)) << message;
        ASSERT_EQ(driver.seen.size(), 2u) << id;
        for (const auto& s : driver.seen)
            EXPECT_EQ(s.text, "Please select a Flash movie.") << id;
    }
}

TEST_F(MainFrameTest, PublishingCommandsOpenTheirToolsOnTheSelectedMovie)
{
    Open();
    Select("Alpha.swf");
    const QStringList before = QDir(movies).entryList(QDir::Files);
    struct Case {
        int id, message;
        const char* dialog;  // nullptr: a wizard, whose caption is its first page's
    };
    const Case cases[] = {{ID_TOOLS_STANDALONE, WM_CREATE_STANDALONE, "Stand Alone Player Creator"},
                          {ID_TOOLS_AUTORUN, WM_CREATE_AUTORUN, "Autorun Creator"},
                          {ID_TOOLS_SCREENSAVER, WM_CREATE_SCREENSAVER, nullptr},
                          {ID_TOOLS_DESKTOP, WM_CREATE_DESKTOP, nullptr}};
    for (const Case& c : cases) {
        apptest::ModalDriver driver;  // every dialog is cancelled
        Item(c.id)->trigger();
        EXPECT_TRUE(viewer::SendToolMessage(c.message));
        ASSERT_EQ(driver.seen.size(), 2u) << c.id;
        EXPECT_EQ(driver.seen[0].title, driver.seen[1].title) << "menu and tool button open the same tool";
        EXPECT_NE(driver.seen[0].text, "Please select a Flash movie.");
        if (c.dialog)
            EXPECT_EQ(driver.seen[0].title, c.dialog);
        else
            EXPECT_FALSE(driver.seen[0].title.isEmpty());
    }
    EXPECT_EQ(QDir(movies).entryList(QDir::Files), before) << "nothing is written when the tools are cancelled";
}

TEST_F(MainFrameTest, BrowserPreviewReplacesTheDemoPage)
{
    const QString record = home.Path("browser.args");
    home.StandIn("mybrowser", record);
    home.Set("BROWSER", "mybrowser");
    Open();
    Item(ID_HELP_DEMO)->trigger();
    const QString demo = home.Tmp() + "/Demo.htm";
    EXPECT_EQ(apptest::WaitForRecord(record), QStringList{demo});
    QFile::remove(record);

    Select("Gamma.swf");
    apptest::ModalDriver driver;
    EXPECT_TRUE(viewer::SendToolMessage(WM_PREVIEW_IN_BROWSER));
    const QString page = home.Tmp() + "/Gamma.htm";
    EXPECT_EQ(apptest::WaitForRecord(record), QStringList{page});
    EXPECT_TRUE(driver.seen.empty());
    EXPECT_FALSE(QFile::exists(demo)) << "the preview takes the demo page's place";
    EXPECT_EQ(frame->previewPagePath, page);
    frame.reset();
    EXPECT_FALSE(QFile::exists(page));
}

TEST_F(MainFrameTest, SelectingARowPlaysItInTheViewer)
{
    Open();
    Select("Beta.swf");
    EXPECT_EQ(frame->viewerBar->flashWnd.GetMoviePath(), movies + "/Beta.swf");
    frame->LoadMovie(movies + "/Gamma.swf");
    EXPECT_EQ(frame->viewerBar->flashWnd.GetMoviePath(), movies + "/Gamma.swf");
}

TEST_F(MainFrameTest, DeleteAnsweredNoChangesNothing)
{
    Open();
    Select("Beta.swf");
    apptest::ModalDriver driver;
    driver.ThenButton(QMessageBox::No);
    Button(IDC_DELETE_BUTTON)->click();
    ASSERT_EQ(driver.seen.size(), 1u);
    EXPECT_EQ(driver.seen[0].text, "Are you sure you want to delete\n'" + movies + "/Beta.swf'?");
    EXPECT_TRUE(QFile::exists(movies + "/Beta.swf"));
    EXPECT_EQ(Names().size(), 3);
    EXPECT_EQ(frame->viewerBar->flashWnd.GetMoviePath(), movies + "/Beta.swf");
}

TEST_F(MainFrameTest, DeleteRemovesFileRowAndViewerMovieThenReportsTheMissingFile)
{
    Open();
    Select("Beta.swf");
    const QString path = movies + "/Beta.swf";
    {
        apptest::ModalDriver driver;
        driver.ThenButton(QMessageBox::Yes);
        Button(IDC_DELETE_BUTTON)->click();
        ASSERT_EQ(driver.seen.size(), 1u) << "only the question";
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(RowOf("Beta.swf"), -1);
    EXPECT_EQ(Names().size(), 2);
    EXPECT_EQ(frame->viewerBar->flashWnd.GetMoviePath(), frame->viewerBar->previewFile);
    EXPECT_EQ(List().selectedMoviePath, path) << "the deleted file stays the selected path";

    apptest::ModalDriver driver;
    driver.ThenButton(QMessageBox::Yes);
    driver.ThenButton(QMessageBox::Ok);
    Button(IDC_DELETE_BUTTON)->click();
    ASSERT_EQ(driver.seen.size(), 2u);
    EXPECT_EQ(driver.seen[1].title, "Error");
    EXPECT_EQ(driver.seen[1].text, "No such file or directory");
    EXPECT_EQ(driver.seen[1].icon, QMessageBox::Information);
    EXPECT_EQ(Names().size(), 2);
}

TEST_F(MainFrameTest, DeleteThatFailsKeepsRowAndViewer)
{
    Open();
    Select("Gamma.swf");
    // Something the system refuses to delete as a file now has the movie's name.
    const QString path = movies + "/Gamma.swf";
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    apptest::ModalDriver driver;
    driver.ThenButton(QMessageBox::Yes);
    driver.ThenButton(QMessageBox::Ok);
    Button(IDC_DELETE_BUTTON)->click();
    ASSERT_EQ(driver.seen.size(), 2u);
    EXPECT_EQ(driver.seen[1].title, "Error");
    EXPECT_EQ(driver.seen[1].text, "Is a directory");
    EXPECT_NE(RowOf("Gamma.swf"), -1);
    EXPECT_EQ(frame->viewerBar->flashWnd.GetMoviePath(), path);
}

TEST_F(MainFrameTest, DeleteInAReadOnlyFolderShowsTheSystemsText)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may delete in a read-only folder";
    Open();
    Select("Alpha.swf");
    QFile::setPermissions(movies, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    apptest::ModalDriver driver;
    driver.ThenButton(QMessageBox::Yes);
    driver.ThenButton(QMessageBox::Ok);
    Button(IDC_DELETE_BUTTON)->click();
    QFile::setPermissions(movies, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(driver.seen.size(), 2u);
    EXPECT_EQ(driver.seen[1].text, "Permission denied");
    EXPECT_NE(RowOf("Alpha.swf"), -1);
}

TEST_F(MainFrameTest, DeleteWithoutASelectionDoesNothing)
{
    Open();
    apptest::ModalDriver driver;
    Button(IDC_DELETE_BUTTON)->click();
    apptest::Settle(30);
    EXPECT_TRUE(driver.seen.empty());
}

TEST_F(MainFrameTest, HelpOpensTheRecordedHelpFileOnly)
{
    const QString record = home.Path("xdg-open.args");
    home.StandIn("xdg-open", record);
    Open();
    Button(IDC_HELP_BUTTON)->click();
    Item(ID_HELP_HELP)->trigger();
    apptest::Settle(200);
    EXPECT_FALSE(QFile::exists(record)) << "without \"HelpPath\" Help does nothing";

    SettingsStore store;
    store.WriteString(store.helpPathName, "/opt/kelvane/docs/help/index.html");
    Button(IDC_HELP_BUTTON)->click();
    EXPECT_EQ(apptest::WaitForRecord(record), QStringList{"/opt/kelvane/docs/help/index.html"});
    QFile::remove(record);
    Item(ID_HELP_HELP)->trigger();
    EXPECT_EQ(apptest::WaitForRecord(record), QStringList{"/opt/kelvane/docs/help/index.html"});
}

TEST_F(MainFrameTest, EmailAttachesTheSelectedMovie)
{
    const QString record = home.Path("xdg-email.args");
    home.StandIn("xdg-email", record);
    Open();
    Select("Alpha.swf");
    apptest::ModalDriver driver;
    Item(ID_TOOLS_EMAIL)->trigger();
    EXPECT_EQ(apptest::WaitForRecord(record), (QStringList{"--attach", movies + "/Alpha.swf"}));
    apptest::Settle(100);
    EXPECT_TRUE(driver.seen.empty());
}

TEST_F(MainFrameTest, EmailWithoutAMailProgramSaysSo)
{
    Open();
    Select("Alpha.swf");
    home.Set("PATH", home.Bin());  // no xdg-email anywhere
    apptest::ModalDriver driver;
    Item(ID_TOOLS_EMAIL)->trigger();
    for (int i = 0; i < 100 && driver.seen.empty(); ++i)
        apptest::Settle(20);
    ASSERT_EQ(driver.seen.size(), 1u);
    EXPECT_TRUE(driver.seen[0].text.startsWith("No mail program could be started")) << driver.seen[0].text.toStdString();
    EXPECT_TRUE(driver.seen[0].text.contains(movies + "/Alpha.swf"));
}

TEST_F(MainFrameTest, MakerPagesOpenInTheBrowser)
{
    const QString record = home.Path("browser.args");
    home.StandIn("mybrowser", record);
    home.Set("BROWSER", "mybrowser");
    Open();
    Button(IDC_MAKER_BUTTON)->click();
    EXPECT_EQ(apptest::WaitForRecord(record), QStringList{CMainFrame::kMakerHomePage});
    QFile::remove(record);
    Item(ID_HELP_DOWNLOAD)->trigger();
    EXPECT_EQ(apptest::WaitForRecord(record), QStringList{CMainFrame::kLibraryDownloadPage});
    for (const char* address : {CMainFrame::kMakerHomePage, CMainFrame::kLibraryDownloadPage})
        EXPECT_TRUE(QUrl(address).host().endsWith(".example")) << address;
}

TEST_F(MainFrameTest, ViewDemoTwiceRewritesTheSamePageWhichGoesWithTheWindow)
{
    const QString record = home.Path("firefox.args");
    home.StandIn("firefox", record);
    home.Set("BROWSER", "firefox");
    Open();
    const auto page = resources::FindEmbeddedFile(resources::kTypeHtml, resources::kDemoPageId);
    ASSERT_TRUE(page);
    const QString demo = home.Tmp() + "/Demo.htm";
    for (int run = 0; run < 2; ++run) {
        Item(ID_HELP_DEMO)->trigger();
        EXPECT_EQ(apptest::WaitForRecord(record), (QStringList{"--width", "750", "--height", "600", demo})) << run;
        QFile::remove(record);
        EXPECT_EQ(frame->previewPagePath, demo);
        QFile f(demo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray(reinterpret_cast<const char*>(page->data()), qsizetype(page->size())));
    }
    frame.reset();
    EXPECT_FALSE(QFile::exists(demo)) << "the page goes when the window is destroyed";
}

TEST_F(MainFrameTest, VolumeButtonOpensOnePopupPerPressOverTheButton)
{
    Open();
    QAbstractButton* volume = Button(IDC_VOLUME_BUTTON);
    apptest::ModalDriver driver;
    volume->click();
    volume->click();
    QList<CVolumeDlg*> popups = frame->findChildren<CVolumeDlg*>();
    ASSERT_EQ(popups.size(), 2);
    for (CVolumeDlg* p : popups) {
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(p->pos(), volume->mapToGlobal(QPoint(0, 0)));
    }
    // On a machine without a mixer each popup says so as it opens.
    if (!popups[0]->Mixer().handle) {
        ASSERT_EQ(driver.seen.size(), 2u);
        EXPECT_EQ(driver.seen[0].text, "Volume control open failed!");
    }
    popups[0]->CloseButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    popups = frame->findChildren<CVolumeDlg*>();
    ASSERT_EQ(popups.size(), 1);
    EXPECT_TRUE(popups[0]->isVisible());
}

TEST_F(MainFrameTest, SearchOptionsAndAboutOpenTheirDialogs)
{
    Open();
    apptest::ModalDriver driver;
    Button(IDC_SEARCH_BUTTON)->click();
    Item(ID_TOOLS_OPTIONS)->trigger();
    Item(ID_APP_ABOUT)->trigger();
    ASSERT_EQ(driver.seen.size(), 3u);
    EXPECT_EQ(driver.seen[0].title, "Flash File Search");
    EXPECT_EQ(driver.seen[1].title, "Options");
    EXPECT_EQ(driver.seen[2].title, "About Kelvane");
}

TEST_F(MainFrameTest, ClosingStoresTheViewAndTheBarSizesWhichTheNextStartRestores)
{
    Open();
    Item(ID_VIEW_DETAILS)->trigger();
    Item(ID_APP_EXIT)->trigger();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(SettingsStore().GetDirectoryView(), 1);
    EXPECT_EQ(List().GetItemCount(), 3) << "rows stay, released";
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(List().GetItemData(r), nullptr);
    const int explorerWidth = platform::GetProfileInt("DirTreeBar-SCBar-59426", "sizeVertCX", -1);
    const int viewerHeight = platform::GetProfileInt("PreviewBar-SCBar-59425", "sizeVertCY", -1);
    EXPECT_GT(explorerWidth, 0);
    EXPECT_GT(viewerHeight, 0);
    frame.reset();

    // Both bars share the left column, so they are saved with the same width.
    platform::WriteProfileInt("DirTreeBar-SCBar-59426", "sizeVertCX", 333);
    platform::WriteProfileInt("PreviewBar-SCBar-59425", "sizeVertCX", 333);
    Open();
    EXPECT_EQ(List().GetViewMode(), 1) << "the next start opens in details view";
    EXPECT_EQ(frame->explorerBar->width(), 333);
    EXPECT_EQ(frame->viewerBar->width(), 333);
}

TEST_F(MainFrameTest, FreshMachineOpensNoFolderInLargeIcons)
{
    Open(QString());
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_EQ(List().GetViewMode(), 0);
    EXPECT_TRUE(frame->GetCurrentFolder().isEmpty());
}

TEST_F(MainFrameTest, NewRunsTheFirstShowingAgain)
{
    const QString other = home.Path("other");
    QDir().mkpath(other);
    WriteMovie(other + "/Delta.swf", 50, 50, 10);
    Open();
    ASSERT_EQ(Names().size(), 3);
    SettingsStore().SetLastDirectory(QFile::encodeName(other).toStdString());
    QTest::keyClick(frame.get(), Qt::Key_N, Qt::ControlModifier);
    apptest::Settle(30);
    EXPECT_EQ(Names(), QStringList{"Delta.swf"});
    EXPECT_EQ(frame->GetCurrentFolder(), other + "/");
}

}  // namespace
