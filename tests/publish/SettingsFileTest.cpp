// The settings file every package carries ("InstallParams"), the INI writer
// under it, and the replace-copy request used to place the host program.

#include "publish/FileOperation.h"
#include "publish/IniFile.h"
#include "publish/InstallParams.h"
#include "tests/support/PublishTestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

using namespace publishtest;
namespace fs = std::filesystem;

namespace {

std::string ReadText(const std::string& path)
{
    const Bytes b = ReadBytes(path);
    return std::string(b.begin(), b.end());
}

} // namespace

TEST(InstallParams, ScreenSaverSettingsInTheirOrder)
{
    TempFolder temp;
    publish::CIniFile ini;
    ini.SetPath(temp.path("Install.ini"));
    publish::InstallParams params { "SS", "Stars", "Ann Example", "", "First line\r\nSecond line", "2" };
    ASSERT_TRUE(publish::WriteInstallParams(ini, params));
    EXPECT_EQ(ini.Flush(), 1);
    EXPECT_EQ(ReadText(temp.path("Install.ini")),
        "[InstallParams]\r\n"
        "InstallType=SS\r\n"
        "Name=Stars\r\n"
        "Author=Ann Example\r\n"
        "Copyright=\r\n"
        "Description=First line\\RSecond line\r\n"
        "SplashScreenIndex=2\r\n");
}

TEST(InstallParams, DescriptionLineBreaksOfEveryKind)
{
    struct Case {
        std::string typed, stored;
    };
    const Case cases[] = {
        { "one line", "one line" },
        { "a\r\nb", "a\\Rb" },
        { "a\nb", "a\\Rb" }, // as a Linux text field gives it
        { "a\rb", "a\\Rb" },
        { "a\r\n\r\nb\n", "a\\R\\Rb\\R" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(publish::EncodeDescription(c.typed), c.stored) << c.typed;
}

TEST(IniFile, KeysAreUpdatedInPlaceAndSectionsKeptApart)
{
    TempFolder temp;
    const std::string path = temp.path("settings.ini");
    publish::CIniFile ini;
    ini.SetPath(path);
    ASSERT_NE(ini.Write("1", "A", "One"), 0);
    ASSERT_NE(ini.Write("2", "B", "One"), 0);
    ASSERT_NE(ini.Write("x", "A", "Two"), 0);
    ASSERT_NE(ini.Write("3", "C", "one"), 0); // sections match without regard to case
    ASSERT_NE(ini.Write("10", "a", "ONE"), 0); // and so do keys
    EXPECT_EQ(ReadText(path), "[One]\r\na=10\r\nB=2\r\nC=3\r\n[Two]\r\nA=x\r\n");
    EXPECT_EQ(ini.LastResult(), 1);
}

TEST(IniFile, KeepsWhatOthersWroteAndReadsPlainLineBreaks)
{
    TempFolder temp;
    const std::string path = temp.path("settings.ini");
    WriteText(path, "; a note\n[InstallParams]\nName = Old\n\n[Other]\nKeep=yes\n");
    publish::CIniFile ini;
    ini.SetPath(path);
    ASSERT_NE(ini.Write("New", "Name", "InstallParams"), 0);
    ASSERT_NE(ini.Write("SS", "InstallType", "InstallParams"), 0);
    EXPECT_EQ(ReadText(path),
        "; a note\r\n[InstallParams]\r\nName=New\r\nInstallType=SS\r\n\r\n[Other]\r\nKeep=yes\r\n");
}

TEST(IniFile, RefusesWhatWouldChangeTheFileStructure)
{
    TempFolder temp;
    const std::string path = temp.path("settings.ini");
    publish::CIniFile ini;
    ini.SetPath(path);
    ASSERT_NE(ini.Write("Stars", "Name", "InstallParams"), 0);
    const std::string before = ReadText(path);
    struct Case {
        std::string value, key, section;
    };
    const Case cases[] = {
        { "x\r\nInstallType=DT", "Name", "InstallParams" },
        { "x\n[Evil]", "Name", "InstallParams" },
        { "x", "Na\nme", "InstallParams" },
        { "x", "A=B", "InstallParams" },
        { "x", "", "InstallParams" },
        { "x", "Name", "" },
        { "x", "Name", "Install]Params" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.Write(c.value, c.key, c.section), 0) << c.value << "|" << c.key << "|" << c.section;
        EXPECT_EQ(ini.LastResult(), 0);
    }
    EXPECT_EQ(ReadText(path), before);
}

TEST(IniFile, UnwritableFileReportsFailure)
{
    TempFolder temp;
    publish::CIniFile ini;
    ini.SetPath(ReadOnlyFolder(temp) + "/Install.ini");
    EXPECT_EQ(ini.Write("SS", "InstallType", "InstallParams"), 0);
    ini.SetPath("");
    EXPECT_EQ(ini.Write("SS", "InstallType", "InstallParams"), 0);
    publish::InstallParams params { "DT", "n", "a", "c", "d", "0" };
    ini.SetPath(temp.path("missing-folder/x.ini"));
    EXPECT_FALSE(publish::WriteInstallParams(ini, params));
}

// ---- the replace-copy request ------------------------------------------------

TEST(FileOperation, ListsAreNulSeparatedAndClosedByOneMoreNul)
{
    publish::CFileOperation op;
    op.AddSource("/a/host.tmp");
    op.AddSource("b");
    op.AddTarget("/x/Saver.exe");
    const std::string sources(op.SourceList().begin(), op.SourceList().end());
    EXPECT_EQ(sources.substr(0, 15), std::string("/a/host.tmp\0b\0\0", 15));
    const std::string targets(op.TargetList().begin(), op.TargetList().end());
    EXPECT_EQ(targets.substr(0, 14), std::string("/x/Saver.exe\0\0", 14));
    op.SetFlags(publish::FOF_SILENT | publish::FOF_NOCONFIRMATION | publish::FOF_FILESONLY);
    EXPECT_EQ(op.Flags(), 0x94);
}

TEST(FileOperation, CopyReplacesTheTargetWithoutAsking)
{
    TempFolder temp;
    WriteBytes(temp.path("src"), Pattern(70000, 1));
    WriteBytes(temp.path("dst"), Pattern(90000, 2));
    ::chmod(temp.path("src").c_str(), 0750);
    publish::CFileOperation op;
    op.AddSource(temp.path("src"));
    op.AddTarget(temp.path("dst"));
    EXPECT_EQ(op.Copy(), 0);
    EXPECT_FALSE(op.Aborted());
    EXPECT_EQ(ReadBytes(temp.path("dst")), Pattern(70000, 1));
    EXPECT_EQ(fs::status(temp.path("dst")).permissions(), fs::status(temp.path("src")).permissions());

    // Several sources into one folder.
    fs::create_directory(temp.path("into"));
    WriteText(temp.path("second"), "2");
    publish::CFileOperation many;
    many.AddSource(temp.path("src"));
    many.AddSource(temp.path("second"));
    many.AddTarget(temp.path("into"));
    EXPECT_EQ(many.Copy(), 0);
    EXPECT_EQ(ReadBytes(temp.path("into/second")), Bytes({ '2' }));
    EXPECT_EQ(ReadBytes(temp.path("into/src")).size(), 70000u);
}

TEST(FileOperation, FailuresGiveTheSystemsErrorAndLeaveTheTarget)
{
    TempFolder temp;
    WriteText(temp.path("dst"), "old");
    publish::CFileOperation missing;
    missing.AddSource(temp.path("nothing"));
    missing.AddTarget(temp.path("dst"));
    EXPECT_EQ(missing.Copy(), ENOENT);
    EXPECT_EQ(ReadText(temp.path("dst")), "old");

    WriteText(temp.path("src"), "new");
    publish::CFileOperation readOnly;
    readOnly.AddSource(temp.path("src"));
    readOnly.AddTarget(ReadOnlyFolder(temp) + "/dst");
    EXPECT_NE(readOnly.Copy(), 0);

    publish::CFileOperation empty;
    EXPECT_NE(empty.Copy(), 0);
}
