// The publishing dialogs and the installation wizard, driven as a user
// drives them.

#include "publish/AutorunTool.h"
#include "publish/CAutorunDlg.h"
#include "publish/CDecisionPage.h"
#include "publish/CDesktopSettingsPage.h"
#include "publish/CPropertySheetEnh.h"
#include "publish/CSSWPage1.h"
#include "publish/CSSWPage2.h"
#include "publish/CSSWPage3.h"
#include "publish/CStandAloneDlg.h"
#include "publish/DesktopTool.h"
#include "publish/PreviewPage.h"
#include "publish/ScreenSaverTool.h"
#include "publish/StandAlonePlayerTool.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PubToolsSandbox.h"
#include "tests/support/WidgetSandbox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace publishtest;
using pubtools::FindById;
using pubtools::Sandbox;
using pubtools::WhenModal;
namespace fs = std::filesystem;

namespace {

class PublishDialogs : public ::testing::Test {
protected:
    void SetUp() override { testing_support::WidgetApp(); }
};

bool HasLabel(QWidget* root, const QString& text)
{
    for (QLabel* l : root->findChildren<QLabel*>())
        if (l->text() == text)
            return true;
    return false;
}

// The wizard as a tool builds it, with its pages.
struct Wizard {
    explicit Wizard(bool desktop)
    {
        decision = new CDecisionPage(&sheet);
        page1 = new CSSWPage1(&sheet);
        page2 = new CSSWPage2(&sheet);
        if (desktop)
            last = desktopPage = new CDesktopSettingsPage(&sheet);
        else
            last = page3 = new CSSWPage3(&sheet);
        decision->localPage = last->DialogId();
        sheet.AddPage(decision);
        sheet.AddPage(page1);
        sheet.AddPage(page2);
        sheet.AddPage(last);
        page1->location = QStringLiteral("/films/");
    }
    bool BackVisible() const { return sheet.button(QWizard::BackButton)->isVisible(); }
    bool FinishVisible() const { return sheet.button(QWizard::FinishButton)->isVisible(); }
    bool NextVisible() const { return sheet.button(QWizard::NextButton)->isVisible(); }

    CPropertySheetEnh sheet;
    CDecisionPage* decision;
    CSSWPage1* page1;
    CSSWPage2* page2;
    CSSWPage3* page3 = nullptr;
    CDesktopSettingsPage* desktopPage = nullptr;
    CPropertyPage* last;
};

// Answers the "Please select a Flash movie." box and reports its text.
void ExpectSelectMovieBox(QString& text)
{
    WhenModal([&text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
}

} // namespace

// ---- every command without a selected movie ---------------------------------

TEST_F(PublishDialogs, EveryCommandAsksForAMovieFirst)
{
    Sandbox box;
    QString previewPagePath;
    int launched = 0;
    int started = 0;
    const publish::ProcessStarter starter = [&](const std::string&, const std::vector<std::string>&) {
        ++started;
        return true;
    };
    const std::vector<std::function<void()>> commands = {
        [] { publish::RunCreateStandAlonePlayer(nullptr, QString()); },
        [] { publish::RunCreateAutorun(nullptr, QString()); },
        [&] {
            publish::RunPreviewInBrowser(
                nullptr, QString(), previewPagePath, [&](const QString&, int, int) { ++launched; });
        },
        [&] { publish::RunCreateScreenSaver(nullptr, QString(), starter); },
        [&] { publish::RunCreateDesktop(nullptr, QString(), starter); },
    };
    for (const auto& command : commands) {
        QString text;
        ExpectSelectMovieBox(text);
        command();
        EXPECT_EQ(text, QStringLiteral("Please select a Flash movie."));
    }
    EXPECT_EQ(launched, 0);
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(previewPagePath.isEmpty());
    EXPECT_TRUE(box.TempNames().empty());
}

// ---- dialog 168 ---------------------------------------------------------------

TEST_F(PublishDialogs, StandAloneDialogTextsAndLimits)
{
    CStandAloneDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Stand Alone Player Creator"));
    EXPECT_TRUE(HasLabel(&dialog,
        QStringLiteral(
            "Create a Stand Alone Player out of the SWF file.  Enter a file name and choose a location "
            "to save the new file.")));
    for (const char* label : { "Name:", ".EXE", "Directory:" })
        EXPECT_TRUE(HasLabel(&dialog, QString::fromLatin1(label))) << label;
    auto* name = FindById<QLineEdit>(&dialog, CStandAloneDlg::IDC_NAME);
    auto* directory = FindById<QLineEdit>(&dialog, CStandAloneDlg::IDC_DIRECTORY);
    ASSERT_TRUE(name && directory);
    EXPECT_EQ(name->maxLength(), 30);
    EXPECT_TRUE(directory->isReadOnly());
    EXPECT_EQ(FindById<QPushButton>(&dialog, CStandAloneDlg::IDC_BROWSE)->text(), QStringLiteral("Browse"));
    EXPECT_TRUE(FindById<QPushButton>(&dialog, CStandAloneDlg::IDOK)->isDefault());
}

TEST_F(PublishDialogs, StandAloneBrowseKeepsTheTypedNameAndAddsASlash)
{
    CStandAloneDlg dialog;
    dialog.directory = QStringLiteral("/films/");
    dialog.name = QStringLiteral("intro");
    dialog.UpdateData(false);
    QString offered;
    bool choose = true;
    dialog.folderChooser = [&](QString& path, QWidget*, const QString& title) {
        offered = path;
        EXPECT_TRUE(title.isEmpty());
        if (choose)
            path = QStringLiteral("/media/cd");
        return choose;
    };
    FindById<QLineEdit>(&dialog, CStandAloneDlg::IDC_NAME)->setText(QStringLiteral("Typed"));
    choose = false;
    dialog.OnBrowse();
    EXPECT_EQ(offered, QStringLiteral("/films/"));
    EXPECT_EQ(dialog.directory, QStringLiteral("/films/")) << "cancel leaves the folder";
    choose = true;
    dialog.OnBrowse();
    EXPECT_EQ(dialog.directory, QStringLiteral("/media/cd/"));
    EXPECT_EQ(
        FindById<QLineEdit>(&dialog, CStandAloneDlg::IDC_DIRECTORY)->text(), QStringLiteral("/media/cd/"));
    EXPECT_EQ(FindById<QLineEdit>(&dialog, CStandAloneDlg::IDC_NAME)->text(), QStringLiteral("Typed"));
}

TEST_F(PublishDialogs, StandAloneCommandWithDefaultsWritesBesideTheMovie)
{
    Sandbox box;
    WriteBytes(box.path("films/intro.swf"), Pattern(64, 1));
    WhenModal([](QWidget* w) {
        auto* dialog = qobject_cast<CStandAloneDlg*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(FindById<QLineEdit>(dialog, CStandAloneDlg::IDC_NAME)->text(), QStringLiteral("intro"));
        FindById<QPushButton>(dialog, CStandAloneDlg::IDOK)->click();
    });
    const publish::PublishReport report
        = publish::RunCreateStandAlonePlayer(nullptr, QString::fromStdString(box.path("films/intro.swf")));
    EXPECT_TRUE(fs::exists(box.path("films/intro.exe")));
    EXPECT_TRUE(report.written);
    EXPECT_EQ(
        report.text, QString::fromStdString("Stand-alone player written: " + box.path("films/intro.exe")));
}

TEST_F(PublishDialogs, StandAloneCommandThatCannotWriteSaysSo)
{
    Sandbox box;
    WriteBytes(box.path("films/intro.swf"), Pattern(64, 1));
    const QString missing = QString::fromStdString(box.path("nowhere/"));
    WhenModal([missing](QWidget* w) {
        FindById<QLineEdit>(w, CStandAloneDlg::IDC_DIRECTORY)->setText(missing);
        FindById<QPushButton>(w, CStandAloneDlg::IDOK)->click();
    });
    const publish::PublishReport report
        = publish::RunCreateStandAlonePlayer(nullptr, QString::fromStdString(box.path("films/intro.swf")));
    EXPECT_FALSE(report.written);
    EXPECT_EQ(
        report.text, QStringLiteral("The stand-alone player could not be written: ") + missing + "intro.exe");
}

TEST_F(PublishDialogs, StandAloneCommandCancelledWritesNothing)
{
    Sandbox box;
    WriteBytes(box.path("films/intro.swf"), Pattern(64, 1));
    WhenModal([](QWidget* w) { FindById<QPushButton>(w, CStandAloneDlg::IDCANCEL)->click(); });
    EXPECT_TRUE(
        publish::RunCreateStandAlonePlayer(nullptr, QString::fromStdString(box.path("films/intro.swf")))
            .empty())
        << "nothing to report after Cancel";
    WhenModal([](QWidget* w) { w->close(); });
    publish::RunCreateStandAlonePlayer(nullptr, QString::fromStdString(box.path("films/intro.swf")));
    EXPECT_FALSE(fs::exists(box.path("films/intro.exe")));
}

// ---- dialog 173 ---------------------------------------------------------------

TEST_F(PublishDialogs, AutorunDialogTextsAndIconBrowse)
{
    CAutorunDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Autorun Creator"));
    EXPECT_TRUE(HasLabel(&dialog,
        QStringLiteral(
            "Create a self running executable out of the SWF file and the files to palce in an autorun "
            "CD.  Enter a file name and choose a location to save the new files.  You can also select a "
            "new icon or use the defualt.")));
    for (const char* label : { "Name:", ".EXE", "Directory:", "Icon:", "Default Icon:" })
        EXPECT_TRUE(HasLabel(&dialog, QString::fromLatin1(label))) << label;
    auto* picture = FindById<QLabel>(&dialog, CAutorunDlg::IDI_DEFAULT_ICON);
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->pixmap().isNull()) << "icon 171 is shown";
    EXPECT_TRUE(FindById<QLineEdit>(&dialog, CAutorunDlg::IDC_ICON_FILE)->isReadOnly());

    QString filter;
    dialog.fileChooser = [&](QWidget*, const QString& f) {
        filter = f;
        return QStringLiteral("/icons/disc.ico");
    };
    dialog.OnBrowseIcon();
    EXPECT_EQ(filter, QStringLiteral("Icon Files (*.ico)|*.ico||"));
    EXPECT_EQ(dialog.iconFile, QStringLiteral("/icons/disc.ico"));
    EXPECT_EQ(
        FindById<QLineEdit>(&dialog, CAutorunDlg::IDC_ICON_FILE)->text(), QStringLiteral("/icons/disc.ico"));
    dialog.fileChooser = [](QWidget*, const QString&) { return QString(); };
    dialog.OnBrowseIcon();
    EXPECT_EQ(dialog.iconFile, QStringLiteral("/icons/disc.ico")) << "cancel keeps the icon";
}

TEST_F(PublishDialogs, AutorunCommandWritesTheThreeFiles)
{
    Sandbox box;
    WriteBytes(box.path("films/intro.swf"), Pattern(64, 1));
    WhenModal([](QWidget* w) { FindById<QPushButton>(w, CAutorunDlg::IDOK)->click(); });
    const publish::PublishReport report
        = publish::RunCreateAutorun(nullptr, QString::fromStdString(box.path("films/intro.swf")));
    for (const char* name : { "films/intro.exe", "films/Autorun.ico", "films/Autorun.inf" })
        EXPECT_TRUE(fs::exists(box.path(name))) << name;
    EXPECT_EQ(report.text,
        QString::fromStdString(
            "Autorun files written in " + box.path("films/") + ": intro.exe, Autorun.ico, Autorun.inf"));
}

// ---- the wizard -----------------------------------------------------------------

TEST_F(PublishDialogs, WizardInstallerPathWalksAllFourPages)
{
    Wizard w(false);
    w.sheet.show();
    EXPECT_EQ(w.sheet.currentId(), CDecisionPage::IDD);
    EXPECT_EQ(w.sheet.windowTitle(), QStringLiteral("Installation Type"));
    EXPECT_FALSE(w.BackVisible());
    EXPECT_TRUE(w.NextVisible());
    EXPECT_TRUE(FindById<QRadioButton>(w.decision, CDecisionPage::IDC_INSTALLER)->isChecked());

    w.sheet.next();
    EXPECT_EQ(w.sheet.currentId(), CSSWPage1::IDD);
    EXPECT_EQ(w.sheet.windowTitle(), QStringLiteral("Installer Information"));
    EXPECT_TRUE(w.BackVisible());
    EXPECT_EQ(FindById<QLineEdit>(w.page1, CSSWPage1::IDC_FILE_NAME)->text(), QStringLiteral("Install"));
    EXPECT_EQ(FindById<QLineEdit>(w.page1, CSSWPage1::IDC_LOCATION)->text(), QStringLiteral("/films/"));
    FindById<QLineEdit>(w.page1, CSSWPage1::IDC_FILE_NAME)->setText(QStringLiteral("Setup"));
    w.sheet.next();
    EXPECT_EQ(w.sheet.currentId(), CSSWPage2::IDD);
    EXPECT_EQ(w.page1->fileName, QStringLiteral("Setup"));
    FindById<QLineEdit>(w.page2, CSSWPage2::IDC_AUTHOR)->setText(QStringLiteral("Ada"));
    w.sheet.next();
    EXPECT_EQ(w.sheet.currentId(), CSSWPage3::IDD);
    EXPECT_EQ(w.page2->author, QStringLiteral("Ada"));
    EXPECT_TRUE(w.FinishVisible());
    EXPECT_FALSE(w.NextVisible());

    // Back from the last page goes to "Author Information", and then on back
    // to the first page, where Back is hidden again.
    w.sheet.back();
    EXPECT_EQ(w.sheet.currentId(), CSSWPage2::IDD);
    w.sheet.back();
    w.sheet.back();
    EXPECT_EQ(w.sheet.currentId(), CDecisionPage::IDD);
    EXPECT_FALSE(w.BackVisible());
    EXPECT_EQ(w.page1->fileName, QStringLiteral("Setup")) << "what was typed is kept";
}

TEST_F(PublishDialogs, WizardLocalInstallSkipsTheInstallerPages)
{
    for (const bool desktop : { false, true }) {
        Wizard w(desktop);
        w.sheet.show();
        FindById<QRadioButton>(w.decision, CDecisionPage::IDC_LOCAL_INSTALL)->setChecked(true);
        w.sheet.next();
        EXPECT_EQ(w.sheet.currentId(), w.last->DialogId());
        EXPECT_EQ(w.decision->installType, 1);
        EXPECT_TRUE(w.BackVisible());
        EXPECT_TRUE(w.FinishVisible());
        EXPECT_EQ(w.sheet.windowTitle(),
            desktop ? QStringLiteral("Desktop Settings") : QStringLiteral("Screen Saver Settings"));

        w.sheet.back();
        EXPECT_EQ(w.sheet.currentId(), CDecisionPage::IDD) << "Back from the last page returns to the first";
        EXPECT_FALSE(w.BackVisible());
        w.sheet.next();
        EXPECT_EQ(w.sheet.currentId(), w.last->DialogId());
    }
}

TEST_F(PublishDialogs, WizardFinishAndCancelResults)
{
    {
        Wizard w(false);
        WhenModal([&w](QWidget*) {
            FindById<QRadioButton>(w.decision, CDecisionPage::IDC_LOCAL_INSTALL)->setChecked(true);
            w.sheet.next();
            w.sheet.button(QWizard::FinishButton)->click();
        });
        EXPECT_EQ(w.sheet.DoModal(), CPropertySheetEnh::ID_WIZFINISH);
        EXPECT_EQ(w.decision->installType, 1);
        EXPECT_EQ(w.page1->fileName, QStringLiteral("Install")) << "skipped pages keep their defaults";
        EXPECT_EQ(w.page1->location, QStringLiteral("/films/"));
    }
    for (int pages = 0; pages < 4; ++pages) {
        Wizard w(true);
        WhenModal([&w, pages](QWidget*) {
            for (int i = 0; i < pages; ++i)
                w.sheet.next();
            w.sheet.button(QWizard::CancelButton)->click();
        });
        EXPECT_EQ(w.sheet.DoModal(), CPropertySheetEnh::IDCANCEL) << pages;
    }
}

TEST_F(PublishDialogs, WizardInputLimits)
{
    Wizard w(true);
    auto* author = FindById<QLineEdit>(w.page2, CSSWPage2::IDC_AUTHOR);
    auto* copyright = FindById<QLineEdit>(w.page2, CSSWPage2::IDC_COPYRIGHT);
    author->setText(QString(51, QLatin1Char('a')));
    copyright->setText(QString(51, QLatin1Char('c')));
    EXPECT_EQ(author->text().size(), 50);
    EXPECT_EQ(copyright->text().size(), 50);
    EXPECT_EQ(FindById<QLineEdit>(w.page1, CSSWPage1::IDC_FILE_NAME)->maxLength(), 30);
    EXPECT_EQ(FindById<QLineEdit>(w.desktopPage, CDesktopSettingsPage::IDC_NAME)->maxLength(), 30);
    EXPECT_TRUE(FindById<QLineEdit>(w.desktopPage, CDesktopSettingsPage::IDC_PREVIEW_IMAGE)->isReadOnly());
    EXPECT_TRUE(FindById<QLineEdit>(w.page1, CSSWPage1::IDC_SPLASH_FILE)->isReadOnly());

    auto* description = FindById<QPlainTextEdit>(w.page2, CSSWPage2::IDC_DESCRIPTION);
    description->setPlainText(
        QString(200, QLatin1Char('x')) + QLatin1Char('\n') + QString(100, QLatin1Char('y')));
    EXPECT_EQ(description->toPlainText().size(), 255) << "line breaks count";
    description->moveCursor(QTextCursor::End);
    description->insertPlainText(QStringLiteral("more"));
    EXPECT_EQ(description->toPlainText().size(), 255);
    EXPECT_TRUE(description->toPlainText().startsWith(QString(200, QLatin1Char('x')) + QLatin1Char('\n')));
}

TEST_F(PublishDialogs, WizardBrowseButtons)
{
    Wizard w(true);
    QString filter;
    w.page1->folderChooser = [](QString& path, QWidget*, const QString&) {
        path = QStringLiteral("/media/disk");
        return true;
    };
    w.page1->OnBrowseLocation();
    EXPECT_EQ(w.page1->location, QStringLiteral("/media/disk")) << "no trailing slash added";
    w.page1->folderChooser = [](QString& path, QWidget*, const QString&) {
        path = QStringLiteral("/elsewhere");
        return false;
    };
    w.page1->OnBrowseLocation();
    EXPECT_EQ(w.page1->location, QStringLiteral("/media/disk"));

    w.page1->fileChooser = [&](QWidget*, const QString& f) {
        filter = f;
        return QStringLiteral("/pics/splash.jpg");
    };
    w.page1->OnBrowseSplash();
    EXPECT_EQ(filter,
        QStringLiteral(
            "All Image Files (*.jpg;*.bmp;*.gif)|*.jpg;*.jpeg;*.bmp;*.gif|BMP Files (*.bmp)|*.bmp|JPEG Files "
            "(*.jpg;*.jpeg)|*.jpg;*.jpeg|GIF Files (*.gif)|*.gif||"));
    EXPECT_EQ(w.page1->splashFile, QStringLiteral("/pics/splash.jpg"));

    w.desktopPage->fileChooser = [&](QWidget*, const QString& f) {
        filter = f;
        return QStringLiteral("/pics/beach.jpg");
    };
    w.desktopPage->OnBrowseImage();
    EXPECT_EQ(filter, QStringLiteral("Image Files (*.bmp;*.gif;*.jpg)|*.bmp;*.gif;*.jpg||"));
    EXPECT_EQ(w.desktopPage->previewImage, QStringLiteral("/pics/beach.jpg"));
}

TEST_F(PublishDialogs, WizardPageTexts)
{
    Wizard saver(false);
    Wizard desktop(true);
    struct Case {
        QWidget* page;
        const char* text;
    };
    const Case cases[] = {
        { saver.decision,
            "This option allows you to create an executable program that will install your content onto a "
            "Windows Compatible computer." },
        { saver.decision,
            "A local install will skip the creation of an executable file and automatically install your "
            "content onto your computer." },
        { saver.page1, "Specify the name of the installer." },
        { saver.page1, "File Name:" },
        { saver.page1, ".EXE" },
        { saver.page1, "Specify the location to create the installer." },
        { saver.page1, "Location:" },
        { saver.page1, "Dir:" },
        { saver.page1, "Specify a file to display as a splash screen during installation" },
        { saver.page1, "Splash Screen:" },
        { saver.page1, "File:" },
        { saver.page2,
            "Provide author information.  This information is displayed during the installation process." },
        { saver.page2, "Author:" },
        { saver.page2, "Copyright:" },
        { saver.page2, "Description:" },
        { saver.page3, "Specify a name for the Screen Saver." },
        { saver.page3, "This value will be seen in Windows Control Panel for screen savers." },
        { saver.page3, "Name:" },
        { saver.page3, ".SCR" },
        { desktop.desktopPage, "Specify a name for the active desktop." },
        { desktop.desktopPage, "This value will be seen in Windows Control Panel for backgrounds." },
        { desktop.desktopPage, "Specify an image to display in the preview window." },
        { desktop.desktopPage,
            "Windows displays a preview of the desktop when the item is first selected from the list." },
        { desktop.desktopPage, "File:" },
    };
    for (const Case& c : cases)
        EXPECT_TRUE(HasLabel(c.page, QString::fromLatin1(c.text))) << c.text;
    EXPECT_EQ(FindById<QRadioButton>(saver.decision, CDecisionPage::IDC_INSTALLER)->text(),
        QStringLiteral("Installer"));
    EXPECT_EQ(FindById<QRadioButton>(saver.decision, CDecisionPage::IDC_LOCAL_INSTALL)->text(),
        QStringLiteral("Local Install"));
    EXPECT_EQ(
        FindById<QPushButton>(saver.page1, CSSWPage1::IDC_BROWSE_LOCATION)->text(), QStringLiteral("Browse"));
    EXPECT_EQ(FindById<QPushButton>(desktop.desktopPage, CDesktopSettingsPage::IDC_BROWSE_IMAGE)->text(),
        QStringLiteral("Browse"));
}

// ---- the tools through the wizard ---------------------------------------------------

TEST_F(PublishDialogs, ScreenSaverCommandThroughTheInstallerPages)
{
    Sandbox box;
    WriteBytes(box.path("films/intro.swf"), pubtools::StageMovie(100, 80));
    WhenModal([](QWidget* w) {
        auto* sheet = qobject_cast<CPropertySheetEnh*>(w);
        ASSERT_NE(sheet, nullptr);
        sheet->next();
        sheet->next();
        auto* page2 = sheet->currentPage();
        FindById<QLineEdit>(page2, CSSWPage2::IDC_AUTHOR)->setText(QStringLiteral("Ada"));
        FindById<QPlainTextEdit>(page2, CSSWPage2::IDC_DESCRIPTION)->setPlainText(QStringLiteral("one\ntwo"));
        sheet->next();
        EXPECT_EQ(
            FindById<QLineEdit>(sheet->currentPage(), CSSWPage3::IDC_NAME)->text(), QStringLiteral("intro"));
        sheet->button(QWizard::FinishButton)->click();
    });
    int started = 0;
    const publish::PublishReport report
        = publish::RunCreateScreenSaver(nullptr, QString::fromStdString(box.path("films/intro.swf")),
            [&](const std::string&, const std::vector<std::string>&) { return ++started, true; });
    EXPECT_EQ(report.text,
        QString::fromStdString("Screen saver installer written: " + box.path("films/Install.exe")));
    const pubtools::PackageView package(box.path("films/Install.exe"));
    ASSERT_TRUE(package.contents.ok) << package.contents.error;
    EXPECT_EQ(package.Names(), (std::vector<std::string> { "intro.swf", "Install.ini" }));
    EXPECT_EQ(package.settings.author, "Ada");
    EXPECT_EQ(package.settings.description, "one\\Rtwo");
    EXPECT_EQ(package.settings.name, "intro");
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(box.TempNames().empty()) << "no settings file or host copy is left";
}

TEST_F(PublishDialogs, DesktopCommandInstalledHereSaysWhere)
{
    Sandbox box;
    WriteBytes(
        box.path("films/intro.swf"), pubtools::PackedStageMovie(100, 80, swfwriter::Compression::Zlib));
    WhenModal([](QWidget* w) {
        auto* sheet = qobject_cast<CPropertySheetEnh*>(w);
        ASSERT_NE(sheet, nullptr);
        FindById<QRadioButton>(sheet->currentPage(), CDecisionPage::IDC_LOCAL_INSTALL)->click();
        while (!sheet->button(QWizard::FinishButton)->isVisible())
            sheet->next();
        sheet->button(QWizard::FinishButton)->click();
    });
    const publish::PublishReport report
        = publish::RunCreateDesktop(nullptr, QString::fromStdString(box.path("films/intro.swf")),
            [](const std::string&, const std::vector<std::string>&) { return true; });
    const std::string wallpaper = box.system() + "/Web/Wallpaper/";
    ASSERT_TRUE(fs::exists(wallpaper + "intro.htm"));
    EXPECT_TRUE(report.written);
    EXPECT_EQ(report.text,
        QString::fromStdString("Desktop installed: " + wallpaper + "intro.htm, with its movie and picture in "
            + wallpaper + "intro/"));
    EXPECT_NE(pubtools::ReadText(wallpaper + "intro.htm").find("width=\"100\""), std::string::npos)
        << "the compressed movie's stage";
}

TEST_F(PublishDialogs, DesktopCommandCancelledWritesNothing)
{
    Sandbox box;
    WriteBytes(box.path("films/intro.swf"), pubtools::StageMovie(100, 80));
    WhenModal([](QWidget* w) {
        auto* sheet = qobject_cast<CPropertySheetEnh*>(w);
        ASSERT_NE(sheet, nullptr);
        sheet->next();
        sheet->next();
        sheet->next();
        sheet->button(QWizard::CancelButton)->click();
    });
    int started = 0;
    EXPECT_TRUE(publish::RunCreateDesktop(nullptr, QString::fromStdString(box.path("films/intro.swf")),
        [&](const std::string&, const std::vector<std::string>&) {
            return ++started, true;
        }).empty());
    EXPECT_FALSE(fs::exists(box.path("films/Install.exe")));
    EXPECT_FALSE(fs::exists(box.system() + "/Web"));
    EXPECT_TRUE(box.TempNames().empty());
    EXPECT_EQ(started, 0);
}
