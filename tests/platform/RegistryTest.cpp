#include "platform/ProfileStore.h"
#include "platform/Registry.h"
#include "platform/RegistryFile.h"
#include "tests/support/FoundationSandbox.h"

#include <algorithm>
#include <chrono>
#include <sys/wait.h>

using namespace platform;

namespace {

const char* const kKey = "SOFTWARE\\DRAVIK\\Kelvane";

// ---- the file format ----

TEST(RegistryFileTest, ReadsTextsNumbersAndHexLists)
{
    RegistryFile file("HKEY_LOCAL_MACHINE");
    ASSERT_TRUE(file.Parse("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\DRAVIK\\Kelvane]\r\n"
                           "\"LastDirectory\"=\"C:\\\\Movies \\\"new\\\"\"\r\n"
                           "\"AutoPlay\"=dword:0000000a\r\n"
                           "\"Blob\"=hex:01,02,\\\r\n  ff\r\n"
                           "\"Odd\"=hex(7):61,00,00\r\n"
                           "@=\"default\"\r\n"));
    const RegValue* dir = file.FindValue("software\\dravik\\KELVANE", "lastdirectory");
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(dir->type, REG_SZ);
    EXPECT_EQ(dir->data, std::string("C:\\Movies \"new\"\0", 16));
    const RegValue* autoPlay = file.FindValue(kKey, "AutoPlay");
    ASSERT_NE(autoPlay, nullptr);
    EXPECT_EQ(autoPlay->type, REG_DWORD);
    EXPECT_EQ(autoPlay->data, std::string("\x0a\0\0\0", 4));
    EXPECT_EQ(file.FindValue(kKey, "Blob")->data, "\x01\x02\xff");
    EXPECT_EQ(file.FindValue(kKey, "Odd")->type, 7u);
    EXPECT_EQ(file.FindValue(kKey, "")->data, std::string("default\0", 8));
    EXPECT_TRUE(file.HasKey("SOFTWARE\\DRAVIK"));
    EXPECT_FALSE(file.HasKey("SOFTWARE\\DRAV"));
}

TEST(RegistryFileTest, WritesWhatItReadsBack)
{
    RegistryFile file("HKEY_CURRENT_USER");
    file.SetValue("A\\B", "text", REG_SZ, std::string("x\\\"y\0", 5));
    file.SetValue("A\\B", "control", REG_SZ, std::string("line\nbreak\0", 11));
    file.SetValue("A\\B", "inner NUL", REG_SZ, std::string("a\0b\0", 4));
    file.SetValue("A\\B", "unterminated", REG_SZ, "abc");
    file.SetValue("A\\B", "number", REG_DWORD, std::string("\xff\xff\xff\xff", 4));
    file.SetValue("A\\B", "short number", REG_DWORD, std::string("\x01", 1));
    file.SetValue("A\\B", "bytes", REG_BINARY, "");
    file.SetValue("A\\B", "", 0x12345678, "z");
    file.SetValue("C", "non-ASCII \xc3\xa9 \xff", REG_SZ, std::string("\xe4\xb8\xad \xfe\0", 6));
    file.CreateKey("Empty\\Key");
    RegistryFile again("HKEY_CURRENT_USER");
    ASSERT_TRUE(again.Parse(file.Serialize())) << file.Serialize();
    EXPECT_EQ(again.keys(), file.keys());
}

TEST(RegistryFileTest, DamagedTextReadsAsEmpty)
{
    const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\DRAVIK\\Kelvane]\n";
    const std::string cases[] = {
        "",
        "REGEDIT",
        "Windows Registry Editor Version 5.00\n" + key + "\"a\"=\"b\"\n",
        "REGEDIT4\n\"a\"=\"b\"\n",                       // value before any key
        "REGEDIT4\n" + key + "\"a\"=\"b\n",              // truncated inside a text
        "REGEDIT4\n" + key + "\"a\"=dword:000000\n",     // truncated number
        "REGEDIT4\n" + key + "\"a\"=dword:0000000g\n",
        "REGEDIT4\n" + key + "\"a\"=hex:0\n",            // truncated byte list
        "REGEDIT4\n" + key + "\"a\"=hex:00,\n",
        "REGEDIT4\n" + key + "\"a\"=\"b\\n\"\n",         // unknown escape
        "REGEDIT4\n" + key + "\"a\"\n",
        "REGEDIT4\n" + key + "\"a\"=text\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Other]\n",        // another root
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\]\n",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\\\\B]\n",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\n",
        "REGEDIT4\n" + key + "\"a\"=\"ok\"\n\x01garbage\n",
    };
    for (const std::string& text : cases) {
        RegistryFile file("HKEY_LOCAL_MACHINE");
        EXPECT_FALSE(file.Parse(text)) << text;
        EXPECT_TRUE(file.keys().empty()) << text;
    }
}

// ---- the registry calls over the files ----

class RegistryStoreTest : public sandbox::Sandbox { };

LONG setText(const std::string& name, const std::string& text, HKEY root = HKEY_LOCAL_MACHINE)
{
    HKEY key = nullptr;
    LONG status = RegCreateKeyEx(root, kKey, KEY_WRITE, &key);
    if (status != ERROR_SUCCESS)
        return status;
    status = RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const uint8_t*>(text.c_str()),
        static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    return status;
}

LONG queryText(const std::string& name, std::string& text, HKEY root = HKEY_LOCAL_MACHINE)
{
    HKEY key = nullptr;
    LONG status = RegOpenKeyEx(root, kKey, KEY_READ, &key);
    if (status != ERROR_SUCCESS)
        return status;
    DWORD size = 0;
    status = RegQueryValueEx(key, name, nullptr, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        std::string buffer(size, '\0');
        status = RegQueryValueEx(key, name, nullptr, reinterpret_cast<uint8_t*>(buffer.data()), &size);
        text = buffer.substr(0, buffer.find('\0'));
    }
    RegCloseKey(key);
    return status;
}

TEST_F(RegistryStoreTest, MissingFileKeyAndValue)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    ASSERT_EQ(setText("a", "b"), ERROR_SUCCESS);
    std::string text;
    EXPECT_EQ(queryText("missing", text), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // The two roots are separate files.
    EXPECT_EQ(queryText("a", text, HKEY_CURRENT_USER), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryStoreTest, ValuesKeepTheirTypeAndNamesIgnoreCase)
{
    ASSERT_EQ(setText("LastDirectory", "/home/ann/Movies"), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kKey, KEY_WRITE, &key), ERROR_SUCCESS);
    const uint8_t two[4] = {2, 0, 0, 0};
    ASSERT_EQ(RegSetValueEx(key, "AutoPlay", REG_DWORD, two, 4), ERROR_SUCCESS);
    RegCloseKey(key);

    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\dravik\\kelvane", KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0;
    uint8_t bytes[4] = {};
    DWORD size = 4;
    EXPECT_EQ(RegQueryValueEx(key, "AUTOPLAY", &type, bytes, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(bytes[0], 2);
    size = 4;
    EXPECT_EQ(RegQueryValueEx(key, "lastdirectory", &type, bytes, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 17u);  // the text and its NUL
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    RegCloseKey(key);

    const std::string file = sandbox::Sandbox::readText(configFile("machine.reg"));
    EXPECT_EQ(file, "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\DRAVIK\\Kelvane]\n"
                    "\"LastDirectory\"=\"/home/ann/Movies\"\n\"AutoPlay\"=dword:00000002\n");
}

TEST_F(RegistryStoreTest, AccessRightsOfAHandleAreKept)
{
    ASSERT_EQ(setText("a", "b"), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, KEY_READ, &key), ERROR_SUCCESS);
    const uint8_t byte = 1;
    EXPECT_EQ(RegSetValueEx(key, "a", REG_BINARY, &byte, 1), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kKey, KEY_WRITE, &key), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "a", nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegSetValueEx(key, "bad\nname", REG_BINARY, &byte, 1), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(RegistryStoreTest, CreatingAKeyWritesItOnceAndOpensItAfterwards)
{
    HKEY key = nullptr;
    DWORD how = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "A\\B", KEY_WRITE, &key, &how), ERROR_SUCCESS);
    EXPECT_EQ(how, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "a\\b", KEY_WRITE, &key, &how), ERROR_SUCCESS);
    EXPECT_EQ(how, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(key);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "A", KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "A\\\\C", KEY_WRITE, &key), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryStoreTest, DamagedFileReadsAsMissingAndIsKeptAsideOnTheNextWrite)
{
    const std::string damaged = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\DRAVIK\\Kelvane]\n\"AutoPlay\"=dwo";
    writeText(configFile("machine.reg"), damaged);
    std::string text;
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(setText("LastDirectory", "/x"), ERROR_SUCCESS);
    EXPECT_EQ(queryText("LastDirectory", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "/x");
    EXPECT_EQ(readText(configFile("machine.reg.damaged")), damaged);
}

TEST_F(RegistryStoreTest, WritesLeaveNoTemporaryFiles)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(setText("v" + std::to_string(i), "x"), ERROR_SUCCESS);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path("config")))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"machine.reg"});
}

TEST_F(RegistryStoreTest, TemporaryLeftByAKilledWriterIsRemovedByTheNextWrite)
{
    ASSERT_EQ(setText("a", "b"), ERROR_SUCCESS);
    const std::string left = configFile(".machine.reg.q7Z0kP");
    writeText(left, "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\DRAVIK\\Kel");
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
    std::filesystem::last_write_time(left, old);
    // A write of the other root leaves this root's temporaries alone.
    ASSERT_EQ(setText("a", "b", HKEY_CURRENT_USER), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(left));
    ASSERT_EQ(setText("c", "d"), ERROR_SUCCESS);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path("config")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"machine.reg", "user.reg"}));
}

TEST_F(RegistryStoreTest, SettingsFolderIsCreatedOnTheFirstWrite)
{
    ::setenv("KELVANE_CONFIG_DIR", path("new/deeper").c_str(), 1);
    ASSERT_EQ(setText("a", "b"), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(path("new/deeper/machine.reg")));
}

TEST_F(RegistryStoreTest, WriteThatCannotBeStoredFailsAndChangesNothing)
{
    // The settings folder's place is taken by a file: nothing can be created.
    writeText(path("blocked"), "");
    ::setenv("KELVANE_CONFIG_DIR", path("blocked").c_str(), 1);
    EXPECT_NE(setText("a", "b"), ERROR_SUCCESS);
    std::string text;
    EXPECT_EQ(queryText("a", text), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(readText(path("blocked")), "");
}

TEST_F(RegistryStoreTest, ChangeThatWouldMakeAnUnreadableFileFailsAndKeepsTheFile)
{
    ASSERT_EQ(setText("kept", "yes"), ERROR_SUCCESS);
    const std::string before = readText(configFile("machine.reg"));
    // A text value adds its line, "big"="...", to the file.
    const size_t room = RegistryFile::kMaxFileSize - before.size() - std::string("\"big\"=\"\"\n").size();
    EXPECT_EQ(setText("big", std::string(room + 1, 'a')), ERROR_WRITE_FAULT);
    EXPECT_EQ(readText(configFile("machine.reg")), before);

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kKey, KEY_WRITE, &key), ERROR_SUCCESS);
    // Bytes are written as a hex list of three characters each: a third of
    // the limit in bytes is already too long.
    const std::string bytes(RegistryFile::kMaxFileSize / 3 + 1, '\x7f');
    EXPECT_EQ(RegSetValueEx(key, "blob", REG_BINARY, reinterpret_cast<const uint8_t*>(bytes.data()),
                  static_cast<DWORD>(bytes.size())),
        ERROR_WRITE_FAULT);
    const std::string whole(RegistryFile::kMaxFileSize + 1, 'b');
    EXPECT_EQ(RegSetValueEx(key, "blob", REG_BINARY, reinterpret_cast<const uint8_t*>(whole.data()),
                  static_cast<DWORD>(whole.size())),
        ERROR_WRITE_FAULT);
    RegCloseKey(key);
    EXPECT_EQ(readText(configFile("machine.reg")), before);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path("config")))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"machine.reg"});

    // Up to the limit itself the file is written and read back whole.
    ASSERT_EQ(setText("big", std::string(room, 'a')), ERROR_SUCCESS);
    EXPECT_EQ(std::filesystem::file_size(configFile("machine.reg")), RegistryFile::kMaxFileSize);
    std::string text;
    EXPECT_EQ(queryText("kept", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "yes");
    EXPECT_EQ(queryText("big", text), ERROR_SUCCESS);
    EXPECT_EQ(text.size(), room);
}

TEST_F(RegistryStoreTest, UnreadableFileIsRefusedAndNotOverwritten)
{
    ASSERT_EQ(setText("a", "kept"), ERROR_SUCCESS);
    ::chmod(configFile("machine.reg").c_str(), 0000);
    EXPECT_TRUE(asUnprivileged([] {
        std::string text;
        HKEY key = nullptr;
        return RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, KEY_READ, &key) == ERROR_ACCESS_DENIED
            && setText("a", "other") != ERROR_SUCCESS;
    }));
    ::chmod(configFile("machine.reg").c_str(), 0600);
    std::string text;
    EXPECT_EQ(queryText("a", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "kept");
}

TEST_F(RegistryStoreTest, ConcurrentWritersInSeveralProcessesLoseNothing)
{
    constexpr int kProcesses = 6, kWrites = 12;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t child = ::fork();
        if (child == 0) {
            bool ok = true;
            for (int w = 0; w < kWrites; ++w)
                ok = setText("p" + std::to_string(p) + "w" + std::to_string(w), std::string(200, 'a' + p)) == ERROR_SUCCESS && ok;
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    RegistryFile file("HKEY_LOCAL_MACHINE");
    ASSERT_TRUE(file.Parse(readText(configFile("machine.reg"))));
    ASSERT_NE(file.FindKey(kKey), nullptr);
    EXPECT_EQ(file.FindKey(kKey)->values.size(), static_cast<size_t>(kProcesses * kWrites));
}

// ---- the framework profile ----

class ProfileStoreTest : public sandbox::Sandbox { };

TEST_F(ProfileStoreTest, DefaultUntilWrittenThenTheStoredNumber)
{
    EXPECT_EQ(GetProfileInt("DirTreeBar-SCBar-0", "sizeFloatCX", 123), 123);
    for (int value : {0, 1, -1, -250, 2147483647, -2147483647 - 1}) {
        ASSERT_TRUE(WriteProfileInt("DirTreeBar-SCBar-0", "sizeFloatCX", value));
        EXPECT_EQ(GetProfileInt("DirTreeBar-SCBar-0", "sizeFloatCX", 123), value);
    }
    EXPECT_EQ(GetProfileInt("DirTreeBar-SCBar-0", "other", 7), 7);
    EXPECT_EQ(GetProfileInt("Other-SCBar-0", "sizeFloatCX", 7), 7);
    // Kept in the per-user root, not beside the program's own settings.
    EXPECT_TRUE(std::filesystem::exists(configFile("user.reg")));
    EXPECT_FALSE(std::filesystem::exists(configFile("machine.reg")));
}

TEST_F(ProfileStoreTest, AValueThatIsNotANumberReadsAsTheDefault)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, std::string(kProfileKey) + "\\S", KEY_WRITE, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "text", REG_SZ, reinterpret_cast<const uint8_t*>("12"), 3), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(GetProfileInt("S", "text", -5), -5);
}

TEST_F(ProfileStoreTest, FailedWriteSaysSo)
{
    writeText(path("blocked"), "");
    ::setenv("KELVANE_CONFIG_DIR", path("blocked").c_str(), 1);
    EXPECT_FALSE(WriteProfileInt("S", "e", 1));
    EXPECT_EQ(GetProfileInt("S", "e", 9), 9);
}

}  // namespace
