#include "app/SettingsStore.h"
#include "tests/support/FoundationSandbox.h"

#include <QProcess>

namespace {

class RegisterHelpTest : public sandbox::Sandbox {};

TEST_F(RegisterHelpTest, RegisterHelpStoresThePathAndExits)
{
    QProcess program;
    program.start(KELVANE_PROGRAM, {"--register-help", QString::fromStdString(path("home/help/index.html").string())});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(SettingsStore().GetHelpPath(), path("home/help/index.html").string());

    program.start(KELVANE_PROGRAM, {"--register-help"});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 2);
}

}  // namespace
