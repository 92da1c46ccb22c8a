#pragma once
// A throw-away home for one test: HOME, TMPDIR, the XDG folders and Kelvane's
// settings and system folders all point into a fresh temporary folder, so no
// test touches the real home. Also: running a check as an unprivileged user,
// since permission checks do not apply to root.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sandbox {

namespace fs = std::filesystem;

inline void restoreAccess(const fs::path& root)
{
    std::error_code ec;
    ::chmod(root.c_str(), 0700);
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_symlink(ec))
            ::chmod(it->path().c_str(), it->is_directory(ec) ? 0700 : 0600);
    }
}

class Sandbox : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* base = std::getenv("KELVANE_TEST_TMP");
        std::string pattern = std::string(base ? base : "/tmp") + "/kelvane-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        for (const char* sub : {"home", "tmp", "config", "system", "xdg-config", "xdg-data"})
            fs::create_directories(root_ / sub);
        ::setenv("HOME", (root_ / "home").c_str(), 1);
        ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
        ::setenv("KELVANE_CONFIG_DIR", (root_ / "config").c_str(), 1);
        ::setenv("KELVANE_SYSTEM_DIR", (root_ / "system").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ / "xdg-config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ / "xdg-data").c_str(), 1);
    }

    void TearDown() override
    {
        if (!root_.empty()) {
            restoreAccess(root_);
            std::error_code ec;
            fs::remove_all(root_, ec);
        }
    }

    fs::path path(const std::string& relative) const { return root_ / relative; }
    std::string configFile(const std::string& name) const { return (root_ / "config" / name).string(); }

    static void writeText(const fs::path& file, const std::string& text)
    {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
    static std::string readText(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    /// Runs `check` in a child process as user "nobody" when the tests run as
    /// root (as in CI), so that refused access is real; the sandbox is opened
    /// to that user first. Returns what the check returned.
    bool asUnprivileged(const std::function<bool()>& check)
    {
        ::chmod(root_.c_str(), 0755);
        for (const char* sub : {"home", "tmp", "config"})
            ::chmod((root_ / sub).c_str(), 0777);
        pid_t child = ::fork();
        if (child == 0) {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(3);
            ::_exit(check() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    fs::path root_;
};

}  // namespace sandbox
