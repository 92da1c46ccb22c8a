// The files the publishing tools write: the stand-alone player, the browser
// preview page and the autorun files.

#include "publish/AutorunTool.h"
#include "publish/FileChoosers.h"
#include "publish/PageText.h"
#include "publish/PathParts.h"
#include "publish/PreviewPage.h"
#include "publish/StandAlonePlayer.h"
#include "resources/EmbeddedFiles.h"
#include "resources/ResourceIds.h"
#include "tests/support/PubToolsSandbox.h"

#include <gtest/gtest.h>

#include <QString>

#include <sys/stat.h>

using namespace publishtest;
using pubtools::Sandbox;
namespace fs = std::filesystem;

namespace {

Bytes Projector()
{
    const auto program = resources::FindEmbeddedFile(resources::kTypeExe, resources::kProjectorId);
    EXPECT_TRUE(program);
    return program ? Bytes(program->begin(), program->end()) : Bytes();
}

Bytes Tail(const Bytes& b, std::size_t n)
{
    return Bytes(b.end() - std::ptrdiff_t(n), b.end());
}

} // namespace

// ---- path parts ---------------------------------------------------------------

TEST(PathParts, FolderBaseAndFileName)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* base;
        const char* file;
    };
    const Case cases[] = {
        { "/films/intro.swf", "/films/", "intro", "intro.swf" },
        { "/films/a.b.swf", "/films/", "a.b", "a.b.swf" },
        { "/films.old/movie", "/films.old/", "movie", "movie" },
        { "/films/.swf", "/films/", "", ".swf" },
        { "intro.swf", "", "intro", "intro.swf" },
        { "/intro.swf", "/", "intro", "intro.swf" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(publish::FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(publish::BaseNameOf(c.path), c.base) << c.path;
        EXPECT_EQ(publish::FileNameOf(c.path), c.file) << c.path;
    }
}

TEST(PathParts, InstallNamesThatWouldLeaveTheirFolderAreInvalid)
{
    for (const char* bad : { "/", "a/b", "../x", ".", "..", "x/" })
        EXPECT_FALSE(publish::IsValidInstallName(bad)) << bad;
    EXPECT_FALSE(publish::IsValidInstallName(std::string("a\0b", 3)));
    for (const char* good : { "", "Sunset", "...", "..a", "a:b?",
             "Gr\xC3\xBC\xC3\x9F"
             " e" })
        EXPECT_TRUE(publish::IsValidInstallName(good)) << good;
}

// ---- stand-alone player -------------------------------------------------------

TEST(StandAlonePlayerFile, MovieOfAThousandBytes)
{
    Sandbox box;
    const Bytes movie = Pattern(1000, 9);
    WriteBytes(box.path("films/intro.swf"), movie);
    ASSERT_TRUE(publish::WriteStandAlonePlayer(box.path("films/intro.swf"), box.path("films/"), "intro"));

    const Bytes projector = Projector();
    const Bytes out = ReadBytes(box.path("films/intro.exe"));
    ASSERT_EQ(out.size(), projector.size() + 1008);
    EXPECT_TRUE(std::equal(projector.begin(), projector.end(), out.begin()));
    EXPECT_TRUE(std::equal(movie.begin(), movie.end(), out.begin() + std::ptrdiff_t(projector.size())));
    EXPECT_EQ(Tail(out, 8), (Bytes { 0x56, 0x34, 0x12, 0xFA, 0xE8, 0x03, 0x00, 0x00 }));

    struct stat st { };
    ASSERT_EQ(::stat(box.path("films/intro.exe").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u) << "the player gets its run bit";
}

TEST(StandAlonePlayerFile, EmptyMovie)
{
    Sandbox box;
    WriteBytes(box.path("films/empty.swf"), {});
    ASSERT_TRUE(publish::WriteStandAlonePlayer(box.path("films/empty.swf"), box.path("films/"), "empty"));
    const Bytes out = ReadBytes(box.path("films/empty.exe"));
    EXPECT_EQ(out.size(), Projector().size() + 8);
    EXPECT_EQ(Tail(out, 8), (Bytes { 0x56, 0x34, 0x12, 0xFA, 0, 0, 0, 0 }));
}

TEST(StandAlonePlayerFile, ExtensionIsAddedEvenWhenTheNameHasOne)
{
    Sandbox box;
    WriteBytes(box.path("films/show.swf"), Pattern(10, 1));
    ASSERT_TRUE(publish::WriteStandAlonePlayer(box.path("films/show.swf"), box.path("films/"), "Show.exe"));
    EXPECT_TRUE(fs::exists(box.path("films/Show.exe.exe")));
    EXPECT_FALSE(fs::exists(box.path("films/Show.exe")));
}

TEST(StandAlonePlayerFile, ExistingFileIsReplacedWithoutLeftovers)
{
    Sandbox box;
    WriteBytes(box.path("films/a.swf"), Pattern(50, 1));
    WriteBytes(box.path("films/a.exe"), Pattern(5000000, 3));
    ASSERT_TRUE(publish::WriteStandAlonePlayer(box.path("films/a.swf"), box.path("films/"), "a"));
    EXPECT_EQ(ReadBytes(box.path("films/a.exe")).size(), Projector().size() + 58);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(box.path("films")))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "a.exe", "a.swf" }));
}

TEST(StandAlonePlayerFile, FailuresLeaveTheExistingPlayerAsItWas)
{
    Sandbox box;
    const Bytes old = Pattern(300, 7);
    WriteBytes(box.path("films/a.swf"), Pattern(50, 1));
    WriteBytes(box.path("films/a.exe"), old);

    // An unreadable movie, a movie that is a folder, and a folder that
    // cannot be written into.
    EXPECT_FALSE(publish::WriteStandAlonePlayer(box.path("films/missing.swf"), box.path("films/"), "a"));
    EXPECT_FALSE(publish::WriteStandAlonePlayer(box.path("films"), box.path("films/"), "a"));
    EXPECT_EQ(ReadBytes(box.path("films/a.exe")), old);
    EXPECT_FALSE(publish::WriteStandAlonePlayer(box.path("films/a.swf"), ReadOnlyFolder(box) + "/", "a"));
    EXPECT_FALSE(publish::WriteStandAlonePlayer(box.path("films/a.swf"), box.path("nowhere/"), "a"));
}

TEST(StandAlonePlayerFile, FailedRenameLeavesNoTemporaryFile)
{
    Sandbox box;
    WriteBytes(box.path("films/a.swf"), Pattern(50, 1));
    // The name is taken by a folder that is not empty: the finished file
    // cannot be renamed over it.
    fs::create_directories(box.path("films/a.exe/inside"));
    EXPECT_FALSE(publish::WriteStandAlonePlayer(box.path("films/a.swf"), box.path("films/"), "a"));
    EXPECT_TRUE(fs::is_directory(box.path("films/a.exe/inside")));
    int entries = 0;
    for (const auto& e : fs::directory_iterator(box.path("films"))) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 2) << "only a.swf and the folder a.exe";
}

// ---- preview page ------------------------------------------------------------

TEST(PreviewPageFile, MovieOf550By400)
{
    Sandbox box;
    const std::string movie = box.path("films/intro.swf");
    WriteBytes(movie, pubtools::StageMovie(550, 400));
    QString previewPagePath;
    ASSERT_TRUE(publish::WritePreviewPage(movie, previewPagePath));
    EXPECT_EQ(previewPagePath.toStdString(), box.tmp() + "intro.htm");

    const Bytes bytes = ReadBytes(box.tmp() + "intro.htm");
    const std::string page(bytes.begin(), bytes.end());
    EXPECT_NE(page.find("width=\"550\""), std::string::npos);
    EXPECT_NE(page.find("height=\"400\">"), std::string::npos);
    EXPECT_NE(page.find("<body bgcolor=\"FFFFFF\">"), std::string::npos);
    EXPECT_NE(page.find("<param name=\"movie\" value=\"" + movie + "\">"), std::string::npos);
    EXPECT_NE(page.find("<img src=\"<IMGFILE>\""), std::string::npos) << "the picture stays a placeholder";
    EXPECT_EQ(page.find("<FILENAME>"), std::string::npos);
    EXPECT_EQ(page.find("<WIDTH>"), std::string::npos);
    EXPECT_EQ(page.find("\r\n\r\n"), std::string::npos);
    EXPECT_NE(page.back(), '\n') << "no line break after the last line";
}

TEST(PreviewPageFile, TwoPreviewsInARow)
{
    Sandbox box;
    WriteBytes(box.path("films/one.swf"), pubtools::StageMovie(100, 80));
    fs::create_directories(box.path("other"));
    WriteBytes(box.path("films/two.swf"), pubtools::StageMovie(120, 90));
    WriteBytes(box.path("other/two.swf"), pubtools::StageMovie(300, 200));

    QString previewPagePath;
    ASSERT_TRUE(publish::WritePreviewPage(box.path("films/one.swf"), previewPagePath));
    ASSERT_TRUE(publish::WritePreviewPage(box.path("films/two.swf"), previewPagePath));
    EXPECT_FALSE(fs::exists(box.tmp() + "one.htm")) << "the first page is gone";
    EXPECT_EQ(previewPagePath.toStdString(), box.tmp() + "two.htm");

    // The same base name: the one page file is written again.
    ASSERT_TRUE(publish::WritePreviewPage(box.path("other/two.swf"), previewPagePath));
    const Bytes bytes = ReadBytes(box.tmp() + "two.htm");
    const std::string page(bytes.begin(), bytes.end());
    EXPECT_NE(page.find("width=\"300\""), std::string::npos);
    EXPECT_NE(page.find(box.path("other/two.swf")), std::string::npos);
}

TEST(PreviewPageFile, PathsWithBlanksAndMarkupCharacters)
{
    Sandbox box;
    const std::string plain = box.path("films/My Film \xC3\xA9t\xC3\xA9.swf");
    WriteBytes(plain, pubtools::StageMovie(50, 40));
    QString previewPagePath;
    ASSERT_TRUE(publish::WritePreviewPage(plain, previewPagePath));
    Bytes bytes = ReadBytes(previewPagePath.toStdString());
    std::string page(bytes.begin(), bytes.end());
    EXPECT_NE(page.find("value=\"" + plain + "\">"), std::string::npos) << "blanks and UTF-8 unchanged";

    // Characters that would change the page are written as entities.
    const std::string marked = box.path("films/a\"><b>&c.swf");
    WriteBytes(marked, pubtools::StageMovie(50, 40));
    ASSERT_TRUE(publish::WritePreviewPage(marked, previewPagePath));
    bytes = ReadBytes(previewPagePath.toStdString());
    page.assign(bytes.begin(), bytes.end());
    EXPECT_NE(
        page.find("value=\"" + box.path("films/a&quot;&gt;&lt;b&gt;&amp;c.swf") + "\">"), std::string::npos)
        << page;
    EXPECT_EQ(page.find("<b>"), std::string::npos);
}

TEST(PreviewPageFile, UnreadableHeaderStillGivesAPage)
{
    Sandbox box;
    const std::string movie = box.path("films/broken.swf");
    WriteBytes(movie, Pattern(20, 5));
    QString previewPagePath = QString::fromStdString(box.tmp() + "Demo.htm");
    WriteText(box.tmp() + "Demo.htm", "demo");
    ASSERT_TRUE(publish::WritePreviewPage(movie, previewPagePath));
    EXPECT_FALSE(fs::exists(box.tmp() + "Demo.htm")) << "the demo page is deleted first";
    const Bytes bytes = ReadBytes(box.tmp() + "broken.htm");
    const std::string page(bytes.begin(), bytes.end());
    EXPECT_NE(page.find("width=\"0\""), std::string::npos);
}

TEST(PreviewPageFile, CompressedMoviesGetTheirStageSize)
{
    Sandbox box;
    const struct {
        swfwriter::Compression compression;
        const char* signature;
        int width, height;
    } cases[] = { { swfwriter::Compression::Zlib, "CWS", 640, 360 },
        { swfwriter::Compression::Lzma, "ZWS", 300, 700 } };
    QString previewPagePath;
    for (const auto& k : cases) {
        const Bytes packed = pubtools::PackedStageMovie(k.width, k.height, k.compression);
        ASSERT_EQ(std::string(packed.begin(), packed.begin() + 3), k.signature);
        const std::string movie = box.path("films/packed.swf");
        WriteBytes(movie, packed);
        ASSERT_TRUE(publish::WritePreviewPage(movie, previewPagePath));
        const Bytes bytes = ReadBytes(box.tmp() + "packed.htm");
        const std::string page(bytes.begin(), bytes.end());
        EXPECT_NE(page.find("width=\"" + std::to_string(k.width) + "\""), std::string::npos) << k.signature;
        EXPECT_NE(page.find("height=\"" + std::to_string(k.height) + "\">"), std::string::npos)
            << k.signature;
    }
}

TEST(PreviewPageFile, PageThatCannotBeWrittenKeepsTheNewPath)
{
    Sandbox box;
    WriteBytes(box.path("films/a.swf"), pubtools::StageMovie(50, 40));
    ::setenv("TMPDIR", ReadOnlyFolder(box).c_str(), 1);
    QString previewPagePath;
    int launched = 0;
    publish::RunPreviewInBrowser(nullptr, QString::fromStdString(box.path("films/a.swf")), previewPagePath,
        [&](const QString&, int, int) { ++launched; });
    EXPECT_EQ(launched, 0) << "no browser for a page that was not written";
    EXPECT_TRUE(previewPagePath.endsWith(QStringLiteral("/a.htm")));
}

TEST(PreviewPageFile, BrowserIsStartedOnThePageWithoutASize)
{
    Sandbox box;
    WriteBytes(box.path("films/a.swf"), pubtools::StageMovie(50, 40));
    QString previewPagePath;
    std::vector<std::tuple<QString, int, int>> launched;
    publish::RunPreviewInBrowser(nullptr, QString::fromStdString(box.path("films/a.swf")), previewPagePath,
        [&](const QString& target, int w, int h) { launched.emplace_back(target, w, h); });
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(std::get<0>(launched[0]).toStdString(), box.tmp() + "a.htm");
    EXPECT_EQ(std::get<1>(launched[0]), -1);
    EXPECT_EQ(std::get<2>(launched[0]), -1);
}

TEST(PageText, EscapesOnlyWhatChangesThePage)
{
    EXPECT_EQ(publish::HtmlEscape("a & b <c> \"d\" 'e' \xC3\xA9"),
        "a &amp; b &lt;c&gt; &quot;d&quot; 'e' \xC3\xA9");
}

// ---- autorun ----------------------------------------------------------------

TEST(AutorunFiles, DefaultsForIntro)
{
    Sandbox box;
    WriteBytes(box.path("films/intro.swf"), Pattern(100, 1));
    ASSERT_TRUE(publish::WriteAutorunFiles(box.path("films/intro.swf"), box.path("films/"), "intro", ""));
    EXPECT_TRUE(fs::exists(box.path("films/intro.exe")));
    const auto icon = resources::FindEmbeddedFile(resources::kTypeExe, resources::kAutorunIconId);
    ASSERT_TRUE(icon);
    EXPECT_EQ(ReadBytes(box.path("films/Autorun.ico")), Bytes(icon->begin(), icon->end()));
    const Bytes inf = ReadBytes(box.path("films/Autorun.inf"));
    EXPECT_EQ(inf.size(), 43u);
    EXPECT_EQ(std::string(inf.begin(), inf.end()), "[autorun]\r\nopen=intro.exe\r\nicon=Autorun.ico");
}

TEST(AutorunFiles, ChosenIconIsCopied)
{
    Sandbox box;
    WriteBytes(box.path("films/intro.swf"), Pattern(100, 1));
    WriteBytes(box.path("mine.ico"), Pattern(766, 4));
    WriteBytes(box.path("films/Autorun.ico"), Pattern(3, 3));
    ASSERT_TRUE(publish::WriteAutorunFiles(
        box.path("films/intro.swf"), box.path("films/"), "Demo", box.path("mine.ico")));
    EXPECT_EQ(ReadBytes(box.path("films/Autorun.ico")), Pattern(766, 4));
    const Bytes inf = ReadBytes(box.path("films/Autorun.inf"));
    EXPECT_EQ(std::string(inf.begin(), inf.end()), "[autorun]\r\nopen=Demo.exe\r\nicon=Autorun.ico");
}

TEST(AutorunFiles, IconThatCannotBeCopiedStillGivesTheAutorunFile)
{
    Sandbox box;
    WriteBytes(box.path("films/intro.swf"), Pattern(100, 1));
    EXPECT_TRUE(publish::WriteAutorunFiles(
        box.path("films/intro.swf"), box.path("films/"), "intro", box.path("deleted.ico")));
    EXPECT_FALSE(fs::exists(box.path("films/Autorun.ico")));
    EXPECT_TRUE(fs::exists(box.path("films/Autorun.inf")));
}

TEST(AutorunFiles, UnreadableMovieWritesNothing)
{
    Sandbox box;
    EXPECT_FALSE(publish::WriteAutorunFiles(box.path("films/missing.swf"), box.path("films/"), "intro", ""));
    EXPECT_TRUE(fs::is_empty(box.path("films")));
}

// ---- file dialog filters ------------------------------------------------------

TEST(FileChoosers, FiltersListExactlyTheirPatterns)
{
    EXPECT_EQ(publish::NameFilters(QStringLiteral("Icon Files (*.ico)|*.ico||")),
        QStringList { QStringLiteral("Icon Files (*.ico)") });
    EXPECT_EQ(
        publish::NameFilters(QStringLiteral("All Image Files (*.jpg;*.bmp;*.gif)|*.jpg;*.jpeg;*.bmp;*.gif|"
                                            "BMP Files (*.bmp)|*.bmp|JPEG Files (*.jpg;*.jpeg)|*.jpg;*.jpeg|"
                                            "GIF Files (*.gif)|*.gif||")),
        (QStringList { QStringLiteral("All Image Files (*.jpg *.jpeg *.bmp *.gif)"),
            QStringLiteral("BMP Files (*.bmp)"), QStringLiteral("JPEG Files (*.jpg *.jpeg)"),
            QStringLiteral("GIF Files (*.gif)") }));
}
