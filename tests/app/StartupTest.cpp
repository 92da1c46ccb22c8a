#include <gtest/gtest.h>

#include <QDir>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>

#include "app/CKelvaneApp.h"
#include "app/CMainFrame.h"
#include "app/SettingsStore.h"
#include "browse/CFlashListView.h"
#include "tests/support/AppTestSupport.h"
#include "tools/SwfWriter.h"

namespace {

class StartupTest : public ::testing::Test {
protected:
    apptest::AppGuard guard;
    apptest::PrivateHome home;
    QString record;

    void SetUp() override
    {
        record = home.Path("browser.args");
        home.StandIn("firefox", record);
        home.Set("BROWSER", "firefox");
    }

    struct Prompt {
        QString title;
        bool windowShown = false;
        QString caption;
        int rows = -1;
    };

    // Starts the program as main() does; each prompt that appears gets the next
    // answer. Returns the prompts in the order they came.
    std::vector<Prompt> Start(const std::vector<apptest::ModalDriver::Answer>& answers,
                              std::unique_ptr<CKelvaneApp>* keep = nullptr)
    {
        auto app = std::make_unique<CKelvaneApp>();
        apptest::ModalDriver driver;
        std::vector<Prompt> prompts;
        for (const auto& answer : answers)
            driver.Then([&prompts, answer, &app](QWidget* w) {
                Prompt p;
                p.title = w->windowTitle();
                if (CMainFrame* frame = app->GetMainWnd()) {
                    p.windowShown = frame->isVisible();
                    p.caption = frame->windowTitle();
                    p.rows = frame->GetActiveView()->GetItemCount();
                }
                prompts.push_back(p);
                answer(w);
            });
        EXPECT_TRUE(app->InitInstance());
        EXPECT_EQ(driver.seen.size(), prompts.size()) << "every prompt was answered";
        if (keep)
            *keep = std::move(app);
        else
            app->ExitInstance();
        return prompts;
    }

    static apptest::ModalDriver::Answer Click(const QString& text, bool tick = false)
    {
        return [text, tick](QWidget* w) {
            if (tick)
                for (auto* box : w->findChildren<QCheckBox*>())
                    box->setChecked(true);
            for (auto* b : w->findChildren<QAbstractButton*>())
                if (b->text() == text) {
                    b->click();
                    return;
                }
        };
    }
    static apptest::ModalDriver::Answer Escape()
    {
        return [](QWidget* w) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(w, &esc);
        };
    }
};

TEST_F(StartupTest, FirstRunShowsTheWindowThenBothQuestions)
{
    const QString movies = home.Path("movies");
    QDir().mkpath(movies);
    swfwriter::SwfWriter w(6, swfwriter::Rect{0, 2000, 0, 2000}, 12);
    w.showFrame();
    w.end();
    ASSERT_TRUE(swfwriter::writeFile((movies + "/Only.swf").toStdString(), w.finish()));
    SettingsStore().SetLastDirectory(movies.toStdString());

    const auto prompts = Start({Click("No"), Click("No")});
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].title, "Overview");
    EXPECT_EQ(prompts[1].title, "Free SWF Library");
    for (const Prompt& p : prompts) {
        EXPECT_TRUE(p.windowShown);
        EXPECT_EQ(p.caption, "Kelvane");
        EXPECT_EQ(p.rows, 1) << "the last folder is open before the questions";
    }
    // "No" without the tick: asked again next time.
    EXPECT_EQ(SettingsStore().GetShowDemo(), 1);
    EXPECT_EQ(SettingsStore().GetShowSwfDownload(), 1);
    apptest::Settle(100);
    EXPECT_FALSE(QFile::exists(record)) << "no browser for two answers of No";
    EXPECT_EQ(Start({Click("No"), Click("No")}).size(), 2u);
}

TEST_F(StartupTest, TickedYesWatchesTheOverviewAndIsNotAskedAgain)
{
    const auto prompts = Start({Click("Yes", true), Click("No")});
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(apptest::WaitForRecord(record),
              (QStringList{"--width", "750", "--height", "600", home.Tmp() + "/Demo.htm"}));
    EXPECT_EQ(SettingsStore().GetShowDemo(), 0);

    const auto next = Start({Click("No")});
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].title, "Free SWF Library");
}

TEST_F(StartupTest, EscapeCountsAsNo)
{
    const auto prompts = Start({Escape(), Escape()});
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(SettingsStore().GetShowDemo(), 1);
    EXPECT_EQ(SettingsStore().GetShowSwfDownload(), 1);
    apptest::Settle(100);
    EXPECT_FALSE(QFile::exists(record));
}

TEST_F(StartupTest, OnlyTheLibraryQuestionWhenTheOverviewIsSwitchedOff)
{
    SettingsStore().SetShowDemo(0);
    SettingsStore().SetShowSwfDownload(1);
    const auto prompts = Start({Click("Yes", true)});
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].title, "Free SWF Library");
    EXPECT_EQ(apptest::WaitForRecord(record), QStringList{CMainFrame::kLibraryDownloadPage});
    EXPECT_EQ(SettingsStore().GetShowSwfDownload(), 0);
    EXPECT_TRUE(Start({}).empty()) << "neither question once both are switched off";
}

TEST_F(StartupTest, DemoPageGoesAtTheEndOfTheRun)
{
    std::unique_ptr<CKelvaneApp> app;
    Start({Click("Yes"), Click("No")}, &app);
    const QString demo = home.Tmp() + "/Demo.htm";
    EXPECT_TRUE(QFile::exists(demo));
    app->ExitInstance();
    EXPECT_FALSE(QFile::exists(demo));
}

}  // namespace
