#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "app/CAboutDlg.h"
#include "app/CFirstRunPromptDlg.h"
#include "app/COptionsDlg.h"
#include "app/SettingsStore.h"
#include "tests/support/AppTestSupport.h"

namespace {

class StartupDialogsTest : public ::testing::Test {
protected:
    apptest::AppGuard app;
    apptest::PrivateHome home;

    static QPushButton* Button(QWidget* w, const QString& text)
    {
        for (auto* b : w->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    static QStringList Texts(QWidget* w)
    {
        QStringList out;
        for (auto* l : w->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                out << l->text();
        return out;
    }
};

TEST_F(StartupDialogsTest, PromptsShowTheirQuestions)
{
    CFirstRunPromptDlg overview(CFirstRunPromptDlg::Overview);
    EXPECT_EQ(overview.windowTitle(), "Overview");
    EXPECT_EQ(Texts(&overview), QStringList{"Would you like to watch the overview? (You must be connected to the "
                                            "Internet to watch the overview.)"});
    CFirstRunPromptDlg library(CFirstRunPromptDlg::FreeSwfLibrary);
    EXPECT_EQ(library.windowTitle(), "Free SWF Library");
    EXPECT_EQ(Texts(&library), QStringList{"Would you like to download the rest of the free SWF library?\n"
                                           "(You must be connected to the Internet.)"});
    for (QDialog* d : {static_cast<QDialog*>(&overview), static_cast<QDialog*>(&library)}) {
        auto* box = d->findChild<QCheckBox*>();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), "Do not ask me again.");
        EXPECT_FALSE(box->isChecked());
        ASSERT_TRUE(Button(d, "Yes"));
        EXPECT_TRUE(Button(d, "Yes")->isDefault());
        ASSERT_TRUE(Button(d, "No"));
    }
}

TEST_F(StartupDialogsTest, EveryClosingStoresTheAnswerToDoNotAsk)
{
    enum Way { Yes, No, Escape, CloseBox };
    struct Case {
        CFirstRunPromptDlg::Kind kind;
        Way way;
        bool ticked;
        int result;
        int stored;
    };
    const Case cases[] = {
        {CFirstRunPromptDlg::Overview, Yes, true, 1, 0},       {CFirstRunPromptDlg::Overview, Yes, false, 1, 1},
        {CFirstRunPromptDlg::Overview, No, false, 2, 1},       {CFirstRunPromptDlg::Overview, No, true, 2, 0},
        {CFirstRunPromptDlg::Overview, Escape, false, 2, 1},   {CFirstRunPromptDlg::Overview, Escape, true, 2, 0},
        {CFirstRunPromptDlg::Overview, CloseBox, false, 2, 1}, {CFirstRunPromptDlg::FreeSwfLibrary, Yes, true, 1, 0},
        {CFirstRunPromptDlg::FreeSwfLibrary, No, false, 2, 1}, {CFirstRunPromptDlg::FreeSwfLibrary, Escape, true, 2, 0},
    };
    for (const Case& c : cases) {
        apptest::PrivateHome fresh;
        CFirstRunPromptDlg dlg(c.kind);
        QTimer::singleShot(0, &dlg, [&] {
            dlg.findChild<QCheckBox*>()->setChecked(c.ticked);
            switch (c.way) {
            case Yes: Button(&dlg, "Yes")->click(); break;
            case No: Button(&dlg, "No")->click(); break;
            case Escape: {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&dlg, &esc);
                break;
            }
            case CloseBox: dlg.close(); break;
            }
        });
        const int result = dlg.exec();
        const std::string what = std::to_string(c.kind) + " way " + std::to_string(c.way);
        EXPECT_EQ(result, c.result) << what;
        EXPECT_EQ(dlg.doNotAsk, c.ticked ? 1 : 0) << what;
        SettingsStore store;
        if (c.kind == CFirstRunPromptDlg::Overview) {
            EXPECT_EQ(store.GetShowDemo(), c.stored) << what;
            EXPECT_EQ(store.GetShowSwfDownload(), -1) << what;
        } else {
            EXPECT_EQ(store.GetShowSwfDownload(), c.stored) << what;
            EXPECT_EQ(store.GetShowDemo(), -1) << what;
        }
    }
}

TEST_F(StartupDialogsTest, OptionsShowAndStoreAutoPlay)
{
    struct Case {
        int stored;  // -1: missing
        bool shownTicked;
        bool tick;
        bool ok;
        int after;
    };
    const Case cases[] = {
        {-1, true, true, true, 1},  {-1, true, false, true, 0}, {0, false, false, true, 0}, {0, false, true, true, 1},
        {1, true, true, true, 1},   {2, true, false, true, 0},  {0, false, true, false, 0}, {2, true, false, false, 2},
        {-1, true, false, false, -1},
    };
    for (const Case& c : cases) {
        apptest::PrivateHome fresh;
        if (c.stored != -1)
            SettingsStore().SetAutoPlay(c.stored);
        COptionsDlg dlg;
        EXPECT_EQ(dlg.windowTitle(), "Options");
        EXPECT_EQ(dlg.autoPlay, c.stored);
        ASSERT_EQ(dlg.AutoPlayBox()->text(), "Auto Play Thumbnails");
        EXPECT_EQ(dlg.AutoPlayBox()->isChecked(), c.shownTicked) << c.stored;
        QTimer::singleShot(0, &dlg, [&] {
            dlg.AutoPlayBox()->setChecked(c.tick);
            Button(&dlg, c.ok ? "OK" : "Cancel")->click();
        });
        dlg.exec();
        EXPECT_EQ(SettingsStore().GetAutoPlay(), c.after) << c.stored << " ok " << c.ok;
    }
}

TEST_F(StartupDialogsTest, AboutBoxShowsTheVersion)
{
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), "About Kelvane");
    const QStringList texts = Texts(&about);
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[0], "Kelvane Version 1.1.0.3");
    EXPECT_EQ(texts[1].count('\n'), 1) << "a second text of two lines";
    QTimer::singleShot(0, &about, [&] { Button(&about, "OK")->click(); });
    EXPECT_EQ(about.exec(), QDialog::Accepted);
}

}  // namespace
