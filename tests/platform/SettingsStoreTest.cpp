#include "app/SettingsStore.h"
#include "tests/support/FoundationSandbox.h"

using namespace platform;

namespace {

class SettingsStoreTest : public sandbox::Sandbox {
protected:
    // Stores raw bytes of any type, the way an installer or another program might.
    void storeRaw(const std::string& name, DWORD type, const std::string& bytes)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, SettingsStore::kProgramKey, KEY_WRITE, &key), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(key, name, type, reinterpret_cast<const uint8_t*>(bytes.data()),
                      static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS);
        RegCloseKey(key);
    }
};

TEST_F(SettingsStoreTest, ValueNamesAndKey)
{
    SettingsStore store;
    EXPECT_EQ(store.root, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(store.subKey, "SOFTWARE\\DRAVIK\\Kelvane");
    EXPECT_EQ(store.lastDirectoryName, "LastDirectory");
    EXPECT_EQ(store.autoPlayName, "AutoPlay");
    EXPECT_EQ(store.directoryViewName, "DirectoryView");
    EXPECT_EQ(store.showDemoName, "ShowDemo");
    EXPECT_EQ(store.showSwfDownloadName, "ShowSwfDownload");
    EXPECT_EQ(store.helpPathName, "HelpPath");
}

TEST_F(SettingsStoreTest, FreshMachineReadsEverythingAsMissing)
{
    SettingsStore store;
    EXPECT_EQ(store.GetLastDirectory(), "");
    EXPECT_EQ(store.GetHelpPath(), "");
    EXPECT_EQ(store.GetAutoPlay(), -1);
    EXPECT_EQ(store.GetDirectoryView(), -1);
    EXPECT_EQ(store.GetShowDemo(), -1);
    EXPECT_EQ(store.GetShowSwfDownload(), -1);
    std::string text = "stale";
    uint32_t number = 77;
    EXPECT_EQ(store.ReadString("LastDirectory", text), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(text, "");
    EXPECT_EQ(store.ReadNumber("AutoPlay", number), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(number, 0u);
    // Reading creates nothing.
    EXPECT_FALSE(std::filesystem::exists(configFile("machine.reg")));
}

TEST_F(SettingsStoreTest, NumbersRoundTripAndAllBitsSetReadsAsMissing)
{
    SettingsStore store;
    struct Case { int32_t stored; int32_t read; } cases[] = {{0, 0}, {2, 2}, {1, 1}, {3, 3}, {-1, -1}, {-2, -2}, {0x7FFFFFFF, 0x7FFFFFFF}};
    for (const Case& c : cases) {
        ASSERT_EQ(store.SetAutoPlay(c.stored), ERROR_SUCCESS);
        EXPECT_EQ(store.GetAutoPlay(), c.read);
        ASSERT_EQ(store.SetDirectoryView(c.stored), ERROR_SUCCESS);
        EXPECT_EQ(store.GetDirectoryView(), c.read);
        ASSERT_EQ(store.SetShowDemo(c.stored), ERROR_SUCCESS);
        EXPECT_EQ(store.GetShowDemo(), c.read);
        ASSERT_EQ(store.SetShowSwfDownload(c.stored), ERROR_SUCCESS);
        EXPECT_EQ(store.GetShowSwfDownload(), c.read);
    }
    ASSERT_EQ(store.WriteNumber("AutoPlay", 0xFFFFFFFFu), ERROR_SUCCESS);
    uint32_t number = 0;
    EXPECT_EQ(store.ReadNumber("AutoPlay", number), ERROR_SUCCESS);
    EXPECT_EQ(number, 0xFFFFFFFFu);
    EXPECT_EQ(store.GetAutoPlay(), -1);
    // Each value is its own.
    ASSERT_EQ(store.SetShowDemo(0), ERROR_SUCCESS);
    EXPECT_EQ(store.GetShowDemo(), 0);
    EXPECT_EQ(store.GetShowSwfDownload(), 0x7FFFFFFF);
    EXPECT_EQ(store.GetAutoPlay(), -1);
}

TEST_F(SettingsStoreTest, TextsOfAnyLengthAreReadWhole)
{
    SettingsStore store;
    for (size_t length : {0u, 1u, 18u, 19u, 20u, 21u, 300u, 5000u}) {
        std::string path = "/m";
        while (path.size() < length)
            path += "/\xc3\xa9 x";
        path.resize(length);
        ASSERT_EQ(store.SetLastDirectory(path), ERROR_SUCCESS);
        EXPECT_EQ(store.GetLastDirectory(), path) << length;
    }
}

TEST_F(SettingsStoreTest, HelpPathIsReadAsStored)
{
    SettingsStore store;
    ASSERT_EQ(store.WriteString(store.helpPathName, "/opt/kelvane/help/index.html"), ERROR_SUCCESS);
    EXPECT_EQ(store.GetHelpPath(), "/opt/kelvane/help/index.html");
}

TEST_F(SettingsStoreTest, ANumberReadAsTextGivesItsBytesUpToTheFirstNul)
{
    SettingsStore store;
    struct Case { uint32_t number; std::string text; } cases[] = {
        {0x00434241u, "ABC"}, {0x44434241u, "ABCD"}, {0x41u, "A"}, {0u, ""}, {0x41004141u, "AA"}};
    for (const Case& c : cases) {
        ASSERT_EQ(store.WriteNumber("LastDirectory", c.number), ERROR_SUCCESS);
        std::string text;
        EXPECT_EQ(store.ReadString("LastDirectory", text), ERROR_SUCCESS);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(store.GetLastDirectory(), c.text);
    }
}

TEST_F(SettingsStoreTest, ATextReadAsANumberWorksOnlyUpToFourBytes)
{
    SettingsStore store;
    struct Case { std::string text; long status; int32_t value; } cases[] = {
        {"", ERROR_SUCCESS, 0},
        {"2", ERROR_SUCCESS, 0x32},
        {"abc", ERROR_SUCCESS, 0x00636261},  // three letters and the NUL: four bytes
        {"abcd", ERROR_MORE_DATA, -1},
        {"0", ERROR_SUCCESS, 0x30},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(store.WriteString("AutoPlay", c.text), ERROR_SUCCESS);
        uint32_t number = 99;
        EXPECT_EQ(store.ReadNumber("AutoPlay", number), c.status) << c.text;
        EXPECT_EQ(store.GetAutoPlay(), c.value) << c.text;
        if (c.status != ERROR_SUCCESS) {
            EXPECT_EQ(number, 0u);
        }
    }
}

TEST_F(SettingsStoreTest, ShorterAndLongerRawValues)
{
    SettingsStore store;
    storeRaw("DirectoryView", REG_BINARY, std::string("\x03", 1));
    EXPECT_EQ(store.GetDirectoryView(), 3);
    storeRaw("DirectoryView", REG_BINARY, std::string("\x01\x00\x00\x00\x00", 5));
    EXPECT_EQ(store.GetDirectoryView(), -1);
    storeRaw("LastDirectory", REG_BINARY, "no terminator");
    EXPECT_EQ(store.GetLastDirectory(), "no terminator");
    storeRaw("LastDirectory", REG_SZ, std::string("a\0b", 3));
    EXPECT_EQ(store.GetLastDirectory(), "a");
}

TEST_F(SettingsStoreTest, NothingIsCached)
{
    SettingsStore reader;
    SettingsStore writer;
    ASSERT_EQ(writer.SetAutoPlay(0), ERROR_SUCCESS);
    EXPECT_EQ(reader.GetAutoPlay(), 0);
    ASSERT_EQ(writer.SetAutoPlay(5), ERROR_SUCCESS);
    EXPECT_EQ(reader.GetAutoPlay(), 5);
    // A change made outside the program is seen by the next read.
    writeText(configFile("machine.reg"),
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\DRAVIK\\Kelvane]\n\"AutoPlay\"=dword:00000000\n");
    EXPECT_EQ(reader.GetAutoPlay(), 0);
    std::filesystem::remove(configFile("machine.reg"));
    EXPECT_EQ(reader.GetAutoPlay(), -1);
}

TEST_F(SettingsStoreTest, DamagedFileReadsAsMissingAndLosesNoLaterSetting)
{
    writeText(configFile("machine.reg"), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\DRAVIK\\Kelvane]\n\"Auto");
    SettingsStore store;
    EXPECT_EQ(store.GetAutoPlay(), -1);
    EXPECT_EQ(store.GetLastDirectory(), "");
    ASSERT_EQ(store.SetShowDemo(0), ERROR_SUCCESS);
    ASSERT_EQ(store.SetLastDirectory("/data"), ERROR_SUCCESS);
    EXPECT_EQ(store.GetShowDemo(), 0);
    EXPECT_EQ(store.GetLastDirectory(), "/data");
}

TEST_F(SettingsStoreTest, AFailedWriteIsReportedAndReadsStayMissing)
{
    writeText(path("blocked"), "");
    ::setenv("KELVANE_CONFIG_DIR", path("blocked").c_str(), 1);
    SettingsStore store;
    EXPECT_NE(store.SetShowDemo(0), ERROR_SUCCESS);
    EXPECT_NE(store.SetLastDirectory("/x"), ERROR_SUCCESS);
    EXPECT_EQ(store.GetShowDemo(), -1);
    EXPECT_EQ(store.GetLastDirectory(), "");
}

TEST_F(SettingsStoreTest, ASettingTooLongForTheFileFailsAndLosesNoOther)
{
    SettingsStore store;
    ASSERT_EQ(store.SetAutoPlay(2), ERROR_SUCCESS);
    ASSERT_EQ(store.SetLastDirectory("/movies"), ERROR_SUCCESS);
    EXPECT_EQ(store.SetLastDirectory(std::string(RegistryFile::kMaxFileSize, 'x')), ERROR_WRITE_FAULT);
    // As after a fresh start: the file is still read, with every value in it.
    SettingsStore later;
    EXPECT_EQ(later.GetAutoPlay(), 2);
    EXPECT_EQ(later.GetLastDirectory(), "/movies");
    EXPECT_FALSE(std::filesystem::exists(configFile("machine.reg.damaged")));
}

TEST_F(SettingsStoreTest, ReadAccessRefusedCountsAsMissing)
{
    SettingsStore store;
    ASSERT_EQ(store.SetAutoPlay(0), ERROR_SUCCESS);
    ::chmod(configFile("machine.reg").c_str(), 0000);
    EXPECT_TRUE(asUnprivileged([] {
        SettingsStore other;
        std::string text;
        return other.GetAutoPlay() == -1 && other.ReadString("LastDirectory", text) == ERROR_ACCESS_DENIED;
    }));
}

TEST_F(SettingsStoreTest, AnotherKeyIsAnotherPlace)
{
    SettingsStore program;
    SettingsStore other(HKEY_CURRENT_USER, "Software\\Elsewhere");
    ASSERT_EQ(other.SetAutoPlay(4), ERROR_SUCCESS);
    EXPECT_EQ(program.GetAutoPlay(), -1);
    EXPECT_EQ(other.GetAutoPlay(), 4);
}

TEST_F(SettingsStoreTest, RecentFoldersKeepTheirOrderAndAnyCharacter)
{
    SettingsStore store;
    EXPECT_TRUE(store.GetRecentFolders().empty()) << "nothing stored yet";
    const std::vector<std::string> folders = { "/home/u/films", "/media/cd/with blank & \"quote\"",
        "/home/u/line\nbreak", "/home/u/caf\xC3\xA9", "/" };
    ASSERT_EQ(store.SetRecentFolders(folders), ERROR_SUCCESS);
    EXPECT_EQ(SettingsStore().GetRecentFolders(), folders);
    // One value of its own; the other settings are untouched.
    EXPECT_EQ(store.GetLastDirectory(), "");
    ASSERT_EQ(store.SetRecentFolders({}), ERROR_SUCCESS);
    EXPECT_TRUE(store.GetRecentFolders().empty());
}

TEST_F(SettingsStoreTest, RecentFoldersReadFromWhateverIsStored)
{
    const struct {
        DWORD type;
        std::string bytes;
        std::vector<std::string> folders;
    } cases[] = {
        { 7, std::string("/a\0/b\0\0", 7), { "/a", "/b" } },
        { 7, std::string("/a\0\0/b\0\0", 8), { "/a", "/b" } }, // an empty entry is left out
        { 7, std::string("/a\0/b", 5), { "/a", "/b" } }, // no final NULs
        { REG_SZ, std::string("/only\0", 6), { "/only" } },
        { REG_DWORD, std::string("\x01\0\0\0", 4), { "\x01" } },
        { 7, std::string(), {} },
    };
    for (const auto& c : cases) {
        storeRaw("RecentFolders", c.type, c.bytes);
        EXPECT_EQ(SettingsStore().GetRecentFolders(), c.folders) << c.bytes.size();
    }
}

}  // namespace
