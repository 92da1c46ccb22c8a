#pragma once
// Shared set-up of the browse tests: a private home, configuration, system
// and temporary folder for the whole run, and one QApplication.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace browsetest {

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Made under the system's temporary folder before TMPDIR is moved.
        root_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kelvane-browse-XXXXXX"));
        ASSERT_TRUE(root_->isValid());
        const QString base = root_->path();
        for (const char* sub :
            { "home", "config", "system", "tmp", "xdg-config", "xdg-data", "xdg-cache", "runtime" })
            QDir().mkpath(base + QLatin1Char('/') + QLatin1String(sub));
        QFile::setPermissions(
            base + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv("HOME", qPrintable(base + QStringLiteral("/home")), 1);
        setenv("KELVANE_CONFIG_DIR", qPrintable(base + QStringLiteral("/config")), 1);
        setenv("KELVANE_SYSTEM_DIR", qPrintable(base + QStringLiteral("/system")), 1);
        setenv("TMPDIR", qPrintable(base + QStringLiteral("/tmp")), 1);
        setenv("XDG_CONFIG_HOME", qPrintable(base + QStringLiteral("/xdg-config")), 1);
        setenv("XDG_DATA_HOME", qPrintable(base + QStringLiteral("/xdg-data")), 1);
        setenv("XDG_CACHE_HOME", qPrintable(base + QStringLiteral("/xdg-cache")), 1);
        setenv("XDG_RUNTIME_DIR", qPrintable(base + QStringLiteral("/runtime")), 1);
        if (!getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "browse-test";
        static char* argv[] = { name, nullptr };
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override
    {
        app_.reset();
        root_.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> root_;
    std::unique_ptr<QApplication> app_;
};

inline const bool registered = (::testing::AddGlobalTestEnvironment(new Environment), true);

/// A fresh folder below the test run's temporary folder.
inline QString makeScratchFolder()
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/case-XXXXXX"));
    dir.setAutoRemove(false);
    return dir.path();
}

} // namespace browsetest
