// The screen saver and active desktop tools: what they pack, what they
// install where, and what they refuse.

#include "publish/DesktopTool.h"
#include "publish/DesktopWallpaper.h"
#include "publish/LocalInstallPlaces.h"
#include "publish/PreviewPage.h"
#include "publish/ScreenSaverTool.h"
#include "resources/EmbeddedFiles.h"
#include "resources/ResourceIds.h"
#include "tests/support/PubToolsSandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace publishtest;
using pubtools::PackageView;
using pubtools::Sandbox;
namespace fs = std::filesystem;

namespace {

struct Started {
    std::string program;
    std::vector<std::string> arguments;
};

struct StartRecorder {
    std::vector<Started> runs;
    publish::ProcessStarter starter()
    {
        return [this](const std::string& program, const std::vector<std::string>& arguments) {
            runs.push_back({ program, arguments });
            return true;
        };
    }
};

Bytes Embedded(const char* type, std::uint16_t id)
{
    const auto bytes = resources::FindEmbeddedFile(type, id);
    EXPECT_TRUE(bytes);
    return bytes ? Bytes(bytes->begin(), bytes->end()) : Bytes();
}

class Tools : public ::testing::Test {
protected:
    void SetUp() override
    {
        movie = box.path("films/intro.swf");
        movieBytes = pubtools::StageMovie(550, 400);
        WriteBytes(movie, movieBytes);
        WriteBytes(box.path("splash.jpg"), Pattern(700, 2));
    }
    std::string Text(const std::string& path) const
    {
        const Bytes b = ReadBytes(path);
        return std::string(b.begin(), b.end());
    }

    Sandbox box;
    std::string movie;
    Bytes movieBytes;
    StartRecorder started;
};

} // namespace

// ---- screen saver ----------------------------------------------------------------

TEST_F(Tools, ScreenSaverInstallerWithTheDefaults)
{
    publish::ScreenSaverChoices c;
    c.location = box.path("films/");
    c.name = "intro";
    EXPECT_EQ(publish::CreateScreenSaver(movie, c, started.starter()), 1002);
    const PackageView package(box.path("films/Install.exe"));
    ASSERT_TRUE(package.contents.ok) << package.contents.error;
    EXPECT_EQ(package.Names(), (std::vector<std::string> { "intro.swf", "Install.ini" }));
    EXPECT_EQ(package.Body(0), movieBytes);
    EXPECT_EQ(package.Text(1),
        "[InstallParams]\r\nInstallType=SS\r\nName=intro\r\nAuthor=\r\nCopyright=\r\nDescription="
        "\r\nSplashScreenIndex=0\r\n");
    const Bytes host = Embedded("EXE", resources::kInstallerHostId);
    EXPECT_TRUE(std::equal(host.begin(), host.end(), package.bytes.begin()));
    EXPECT_TRUE(started.runs.empty());
    EXPECT_TRUE(box.TempNames().empty()) << "Install.ini and the host copy are deleted";
    EXPECT_FALSE(fs::exists(box.system() + "/intro.scr"));
}

TEST_F(Tools, ScreenSaverInstallerPathFromAFolderWithoutSlash)
{
    publish::ScreenSaverChoices c;
    c.location = box.path("films");
    c.fileName = "Setup";
    c.name = "x";
    publish::CreateScreenSaver(movie, c, started.starter());
    EXPECT_TRUE(fs::exists(box.path("films/Setup.exe")));
}

TEST_F(Tools, ScreenSaverWithSplashAndAuthorInformation)
{
    publish::ScreenSaverChoices c;
    c.location = box.path("films/");
    c.splashFile = box.path("splash.jpg");
    c.author = "Ada";
    c.copyright = "(c) 2003";
    c.description = "First line\r\nSecond line";
    c.name = "Waves";
    publish::CreateScreenSaver(movie, c, started.starter());
    const PackageView package(box.path("films/Install.exe"));
    ASSERT_TRUE(package.contents.ok);
    EXPECT_EQ(package.Names(), (std::vector<std::string> { "intro.swf", "Install.ini", "splash.jpg" }));
    EXPECT_EQ(package.Body(2), Pattern(700, 2));
    EXPECT_EQ(package.settings.installType, "SS");
    EXPECT_EQ(package.settings.name, "Waves");
    EXPECT_EQ(package.settings.author, "Ada");
    EXPECT_EQ(package.settings.copyright, "(c) 2003");
    EXPECT_EQ(package.settings.description, "First line\\RSecond line");
    EXPECT_EQ(package.settings.splashScreenIndex, 2);
}

TEST_F(Tools, ScreenSaverSplashDeletedAfterChoosingIsMissingFromThePackage)
{
    publish::ScreenSaverChoices c;
    c.location = box.path("films/");
    c.splashFile = box.path("gone.jpg");
    c.name = "x";
    publish::CreateScreenSaver(movie, c, started.starter());
    const PackageView package(box.path("films/Install.exe"));
    EXPECT_EQ(package.Names().size(), 2u);
    EXPECT_EQ(package.settings.splashScreenIndex, 2) << "the settings still name its position";
}

TEST_F(Tools, ScreenSaverLocalInstall)
{
    WriteText(box.tmp() + "Install.ini", "[Other]\nKey=stale\n");
    publish::ScreenSaverChoices c;
    c.installType = 1;
    c.location = box.path("films/");
    c.name = "Sunset";
    publish::CreateScreenSaver(movie, c, started.starter());
    const std::string saver = box.system() + "/Sunset.scr";
    const PackageView package(saver);
    ASSERT_TRUE(package.contents.ok) << package.contents.error;
    EXPECT_EQ(package.Names(), (std::vector<std::string> { "intro.swf", "Install.ini" }));
    EXPECT_EQ(package.Text(1),
        "[InstallParams]\r\nInstallType=SS\r\nName=Sunset\r\nAuthor=\r\nCopyright=\r\nDescription="
        "\r\nSplashScreenIndex=0\r\n")
        << "a settings file left from before is not packed";
    struct stat st { };
    ASSERT_EQ(::stat(saver.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    ASSERT_EQ(started.runs.size(), 1u);
    EXPECT_EQ(started.runs[0].program, saver);
    EXPECT_EQ(started.runs[0].arguments, (std::vector<std::string> { "--install-screensaver" }));
    EXPECT_FALSE(fs::exists(box.path("films/Install.exe")));
    EXPECT_TRUE(box.TempNames().empty());
}

TEST_F(Tools, ScreenSaverNamesThatWouldLeaveTheFolderAreRefused)
{
    for (const int type : { 0, 1 }) {
        for (const char* name : { "../evil", "a/b", ".", ".." }) {
            publish::ScreenSaverChoices c;
            c.installType = type;
            c.location = box.path("films/");
            c.name = name;
            EXPECT_EQ(publish::CreateScreenSaver(movie, c, started.starter()), 0) << name;
        }
    }
    EXPECT_FALSE(fs::exists(box.path("films/Install.exe")));
    EXPECT_FALSE(fs::exists(box.path("home/evil.scr")));
    EXPECT_TRUE(started.runs.empty());
    EXPECT_TRUE(box.TempNames().empty());
}

// ---- active desktop ---------------------------------------------------------------

TEST_F(Tools, DesktopLocalInstallWithTheDefaultPicture)
{
    publish::DesktopChoices c;
    c.installType = 1;
    c.name = "Sea";
    ASSERT_TRUE(publish::CreateDesktop(movie, c, started.starter()));
    const std::string wallpaper = box.system() + "/Web/Wallpaper/";
    EXPECT_EQ(ReadBytes(wallpaper + "Sea/intro.swf"), movieBytes);
    EXPECT_EQ(ReadBytes(wallpaper + "Sea/Preview.jpg"), Embedded("EXE", resources::kPreviewPictureId));
    const std::string page = Text(wallpaper + "Sea.htm");
    EXPECT_NE(page.find("<param name=\"movie\" value=\"Sea/intro.swf\">"), std::string::npos) << page;
    EXPECT_NE(page.find("<img src=\"Sea/Preview.jpg\""), std::string::npos);
    EXPECT_NE(page.find("width=\"550\""), std::string::npos);
    EXPECT_NE(page.find("height=\"400\""), std::string::npos);

    // The page becomes the desktop: its player, an autostart entry, started now.
    const std::string player = box.system() + "/kelvane-desktop";
    EXPECT_EQ(ReadBytes(player), Embedded("EXE", resources::kInstallerHostId));
    struct stat st { };
    ASSERT_EQ(::stat(player.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    const std::string entry = Text(box.path("home/.config/autostart/kelvane-desktop.desktop"));
    EXPECT_NE(
        entry.find("Exec=\"" + player + "\" --desktop \"" + wallpaper + "Sea.htm\"\n"), std::string::npos)
        << entry;
    ASSERT_EQ(started.runs.size(), 1u);
    EXPECT_EQ(started.runs[0].program, player);
    EXPECT_EQ(started.runs[0].arguments, (std::vector<std::string> { "--desktop", wallpaper + "Sea.htm" }));
    EXPECT_TRUE(box.TempNames().empty()) << "the temporary page is deleted";
}

TEST_F(Tools, DesktopLocalInstallWithAChosenPicture)
{
    WriteBytes(box.path("beach.jpg"), Pattern(900, 5));
    publish::DesktopChoices c;
    c.installType = 1;
    c.name = "Sea";
    c.previewImage = box.path("beach.jpg");
    ASSERT_TRUE(publish::CreateDesktop(movie, c, started.starter()));
    const std::string wallpaper = box.system() + "/Web/Wallpaper/";
    EXPECT_EQ(ReadBytes(wallpaper + "Sea/beach.jpg"), Pattern(900, 5));
    EXPECT_FALSE(fs::exists(wallpaper + "Sea/Preview.jpg"));
    EXPECT_NE(Text(wallpaper + "Sea.htm").find("<img src=\"Sea/beach.jpg\""), std::string::npos);
}

TEST_F(Tools, DesktopInstallerWithAndWithoutSplash)
{
    for (const bool splash : { true, false }) {
        publish::DesktopChoices c;
        c.location = box.path("films");
        c.name = "Sea";
        c.author = "Ada";
        c.description = "a\nb";
        if (splash)
            c.splashFile = box.path("splash.jpg");
        ASSERT_TRUE(publish::CreateDesktop(movie, c, started.starter()));
        const PackageView package(box.path("films/Install.exe"));
        ASSERT_TRUE(package.contents.ok) << package.contents.error;
        const std::vector<std::string> names = package.Names();
        ASSERT_EQ(names.size(), splash ? 5u : 4u);
        EXPECT_EQ(names[0], "intro.swf");
        // The settings file goes under its temporary name: "Ins", a number, ".tmp".
        EXPECT_EQ(names[1].rfind("Ins", 0), 0u) << names[1];
        EXPECT_EQ(names[1].substr(names[1].size() - 4), ".tmp");
        EXPECT_EQ(names[2], "Sea.htm");
        EXPECT_EQ(names[3], "Preview.jpg");
        EXPECT_EQ(package.Body(3), Embedded("EXE", resources::kPreviewPictureId));
        if (splash) {
            EXPECT_EQ(names[4], "splash.jpg");
        }
        EXPECT_EQ(package.settings.installType, "DT");
        EXPECT_EQ(package.settings.name, "Sea");
        EXPECT_EQ(package.settings.author, "Ada");
        EXPECT_EQ(package.settings.description, "a\\Rb");
        EXPECT_EQ(package.settings.splashScreenIndex, splash ? 4 : 0);
        EXPECT_NE(package.Text(2).find("value=\"Sea/intro.swf\""), std::string::npos);
        EXPECT_TRUE(started.runs.empty());
        EXPECT_TRUE(box.TempNames().empty()) << "settings, host copy, picture and page are deleted";
        EXPECT_FALSE(fs::exists(box.system() + "/Web"));
    }
}

TEST_F(Tools, DesktopWhosePageNameIsTakenInTheTemporaryFolder)
{
    WriteText(box.tmp() + "Sea.htm", "someone else's");
    for (const int type : { 0, 1 }) {
        publish::DesktopChoices c;
        c.installType = type;
        c.location = box.path("films/");
        c.name = "Sea";
        EXPECT_TRUE(publish::CreateDesktop(movie, c, started.starter())) << type;
    }
    EXPECT_EQ(Text(box.tmp() + "Sea.htm"), "someone else's") << "the other file is not touched";
    EXPECT_EQ(box.TempNames(), std::vector<std::string> { "Sea.htm" })
        << "the page and its folder are deleted";
    const PackageView package(box.path("films/Install.exe"));
    ASSERT_TRUE(package.contents.ok) << package.contents.error;
    ASSERT_EQ(package.Names().size(), 4u);
    EXPECT_EQ(package.Names()[2], "Sea.htm");
    EXPECT_NE(package.Text(2).find("value=\"Sea/intro.swf\""), std::string::npos);
    EXPECT_NE(
        Text(box.system() + "/Web/Wallpaper/Sea.htm").find("value=\"Sea/intro.swf\""), std::string::npos);
}

TEST_F(Tools, DesktopAfterABrowserPreviewOfTheSameMovie)
{
    for (const int type : { 0, 1 }) {
        QString previewPagePath;
        ASSERT_TRUE(publish::WritePreviewPage(movie, previewPagePath));
        ASSERT_EQ(previewPagePath.toStdString(), box.tmp() + "intro.htm");
        const std::string preview = Text(box.tmp() + "intro.htm");

        // The wizard names the desktop after the movie: the preview's page name.
        publish::DesktopChoices c;
        c.installType = type;
        c.location = box.path("films/");
        c.name = "intro";
        ASSERT_TRUE(publish::CreateDesktop(movie, c, started.starter())) << type;
        EXPECT_EQ(Text(box.tmp() + "intro.htm"), preview) << "the preview page stays as it was";
        EXPECT_EQ(box.TempNames(), std::vector<std::string> { "intro.htm" });
        const std::string page = type == 0 ? PackageView(box.path("films/Install.exe")).Text(2)
                                           : Text(box.system() + "/Web/Wallpaper/intro.htm");
        EXPECT_NE(page.find("value=\"intro/intro.swf\""), std::string::npos) << page;
        EXPECT_NE(page.find("width=\"550\""), std::string::npos);
    }
}

TEST_F(Tools, DesktopPageOfACompressedMovieHasItsStageSize)
{
    const struct {
        swfwriter::Compression compression;
        const char* signature;
    } cases[] = { { swfwriter::Compression::Zlib, "CWS" }, { swfwriter::Compression::Lzma, "ZWS" } };
    for (const auto& k : cases) {
        const Bytes packed = pubtools::PackedStageMovie(640, 360, k.compression);
        ASSERT_EQ(std::string(packed.begin(), packed.begin() + 3), k.signature);
        WriteBytes(box.path("films/packed.swf"), packed);
        publish::DesktopChoices c;
        c.name = "Packed";
        const std::optional<std::string> page = publish::MakeDesktopPage(box.path("films/packed.swf"), c);
        ASSERT_TRUE(page);
        EXPECT_NE(page->find("width=\"640\""), std::string::npos) << k.signature;
        EXPECT_NE(page->find("height=\"360\""), std::string::npos) << k.signature;
    }
}

TEST_F(Tools, DesktopNamesThatWouldLeaveTheFolderAreRefused)
{
    for (const int type : { 0, 1 }) {
        for (const char* name : { "../../evil", "a/b", ".", ".." }) {
            publish::DesktopChoices c;
            c.installType = type;
            c.location = box.path("films/");
            c.name = name;
            EXPECT_FALSE(publish::CreateDesktop(movie, c, started.starter())) << name;
        }
    }
    EXPECT_TRUE(box.TempNames().empty());
    EXPECT_FALSE(fs::exists(box.path("films/Install.exe")));
    EXPECT_FALSE(fs::exists(box.system() + "/Web"));
    EXPECT_TRUE(started.runs.empty());
}

TEST_F(Tools, DesktopNameWithMarkupIsEscapedInThePage)
{
    publish::DesktopChoices c;
    c.installType = 1;
    c.name = "Sea & \"Sky\"";
    ASSERT_TRUE(publish::CreateDesktop(movie, c, started.starter()));
    const std::string page = Text(box.system() + "/Web/Wallpaper/Sea & \"Sky\".htm");
    EXPECT_NE(page.find("value=\"Sea &amp; &quot;Sky&quot;/intro.swf\""), std::string::npos) << page;
    EXPECT_TRUE(fs::exists(box.system() + "/Web/Wallpaper/Sea & \"Sky\"/intro.swf"));
}

// ---- the autostart entry ---------------------------------------------------------

TEST(DesktopWallpaper, ExecArgumentsAreQuotedForTheEntry)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        { "/home/u/a b.htm", "\"/home/u/a b.htm\"" },
        { "say \"hi\"", "\"say \\\\\"hi\\\\\"\"" },
        { "$HOME`x`", "\"\\\\$HOME\\\\`x\\\\`\"" },
        { "back\\slash", "\"back\\\\\\\\slash\"" },
        { "100%", "\"100%%\"" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(publish::DesktopExecArgument(c.in), c.out) << c.in;
}
