// kelvane-pubtools-screens OUTDIR: draws each publishing dialog, the wizard's
// pages and the installer host's windows with sample contents and writes
// them as PNG pictures (for the documentation).

#include "programs/CInstallerDlg.h"
#include "programs/SaverPreviewDialog.h"
#include "publish/CAutorunDlg.h"
#include "publish/CDecisionPage.h"
#include "publish/CDesktopSettingsPage.h"
#include "publish/CPropertySheetEnh.h"
#include "publish/CSSWPage1.h"
#include "publish/CSSWPage2.h"
#include "publish/CSSWPage3.h"
#include "publish/CStandAloneDlg.h"
#include "tools/SwfWriter.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

namespace {

// Set once in main before the first picture and read by Save for each path. Nothing here creates
// the folder, so it must exist or every save fails.
QString outFolder;

bool Save(QWidget* w, const char* name)
{
    w->show();
    // Showing a window only queues its layout and paint work. The first pass runs it, and the
    // second takes up events that the first one posted, so the grab sees a settled window.
    QApplication::processEvents();
    QApplication::processEvents();
    const QString path = outFolder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png");
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.toLocal8Bit().constData());
    return ok;
}

std::vector<std::uint8_t> SampleMovie()
{
    // SWF measures in twentieths of a pixel, hence the factor 20: the stage is 400 x 300 pixels at
    // 12 frames a second.
    swfwriter::SwfWriter movie(6, swfwriter::Rect { 0, 400 * 20, 0, 300 * 20 }, 12);
    movie.setBackground({ 30, 60, 120, 255 });
    const swfwriter::Rect r { 100 * 20, 300 * 20, 75 * 20, 225 * 20 };
    swfwriter::ShapeBuilder shape;
    // Style indices count from 1, with 0 for none, so 1 selects the only fill in the list given to
    // defineShape.
    shape.rect(r, 1);
    const auto id = movie.defineShape(1, r, { swfwriter::FillStyle::solid({ 250, 200, 30, 255 }) }, {}, shape);
    swfwriter::TagList::Place place;
    place.depth = 1;
    place.character = id;
    place.matrix = swfwriter::Matrix {};
    // The shape has to be defined before it is placed, and it becomes visible only with the
    // showFrame that follows.
    movie.placeObject2(place);
    movie.showFrame();
    movie.end();
    return movie.finish();
}

} // namespace

int main(int argc, char** argv)
{
    // Arguments are checked before Qt starts, so the usage message needs no display.
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelvane-pubtools-screens OUTDIR\n");
        return 2;
    }
    QApplication app(argc, argv);
    outFolder = QString::fromLocal8Bit(argv[1]);
    bool ok = true;

    CStandAloneDlg standAlone;
    standAlone.directory = QStringLiteral("/home/ada/Films/");
    standAlone.name = QStringLiteral("intro");
    standAlone.UpdateData(false);
    // Save stands to the left of && so that it runs even after an earlier failure. One bad picture
    // does not stop the others, but ok stays false.
    ok = Save(&standAlone, "Dialog168-StandAlonePlayerCreator") && ok;

    CAutorunDlg autorun;
    autorun.directory = QStringLiteral("/home/ada/Films/");
    autorun.name = QStringLiteral("intro");
    autorun.UpdateData(false);
    ok = Save(&autorun, "Dialog173-AutorunCreator") && ok;

    CPropertySheetEnh sheet;
    auto* decision = new CDecisionPage(&sheet);
    auto* page1 = new CSSWPage1(&sheet);
    auto* page2 = new CSSWPage2(&sheet);
    auto* page3 = new CSSWPage3(&sheet);
    // Both sheets start with a decision page. Its localPage names the settings page of that sheet:
    // the screen saver one here, the desktop one further down.
    decision->localPage = CSSWPage3::IDD;
    sheet.AddPage(decision);
    sheet.AddPage(page1);
    sheet.AddPage(page2);
    sheet.AddPage(page3);
    page1->location = QStringLiteral("/home/ada/Films/");
    page2->author = QStringLiteral("Ada");
    page2->copyright = QStringLiteral("(c) 2003 Ada");
    page2->description = QStringLiteral("Waves on the shore.\nPress a key to leave.");
    page3->name = QStringLiteral("intro");
    // The sheet stays open through its four pictures, and each next() moves it on before Save
    // takes the following one.
    sheet.show();
    ok = Save(&sheet, "Page175-InstallationType") && ok;
    sheet.next();
    ok = Save(&sheet, "Page138-InstallerInformation") && ok;
    sheet.next();
    ok = Save(&sheet, "Page139-AuthorInformation") && ok;
    sheet.next();
    ok = Save(&sheet, "Page140-ScreenSaverSettings") && ok;
    sheet.hide();

    CPropertySheetEnh desktopSheet;
    auto* desktopDecision = new CDecisionPage(&desktopSheet);
    auto* desktopPage = new CDesktopSettingsPage(&desktopSheet);
    desktopDecision->localPage = CDesktopSettingsPage::IDD;
    // Set before the sheet is shown and moved on, so that next() already finds the chosen type.
    desktopDecision->installType = 1;
    desktopSheet.AddPage(desktopDecision);
    desktopSheet.AddPage(new CSSWPage1(&desktopSheet));
    desktopSheet.AddPage(new CSSWPage2(&desktopSheet));
    desktopSheet.AddPage(desktopPage);
    desktopPage->name = QStringLiteral("Sea");
    desktopSheet.show();
    // One next() is made here, against three in the first sheet, although the desktop page was
    // also added fourth.
    desktopSheet.next();
    ok = Save(&desktopSheet, "Page177-DesktopSettings") && ok;
    desktopSheet.hide();

    publish::InstallSettings settings;
    settings.installType = "SS";
    settings.name = "Waves";
    settings.author = "Ada";
    settings.copyright = "(c) 2003 Ada";
    // This text holds a backslash and an R as two characters, where the wizard page above has a
    // real line feed.
    settings.description = "Waves on the shore.\\RPress a key to leave.";
    CInstallerDlg installer(settings);
    ok = Save(&installer, "Installer-Question") && ok;

    SaverPreviewDialog preview(QStringLiteral("Waves"),
        QStringLiteral("XScreenSaver now shows \"Waves\" as its screen saver."));
    // The movie is built in memory and loaded before the window is shown and grabbed, so no sample
    // file is needed.
    preview.LoadMovie(SampleMovie());
    ok = Save(&preview, "Installer-ScreenSaverPreview") && ok;
    // Returns 1 if any picture failed and 2 for wrong usage.
    return ok ? 0 : 1;
}
