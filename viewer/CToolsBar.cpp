/*
 * Turns a click on one of five tool buttons into a message for the main window. OnInitBar binds
 * the button pointers to ids 1021 to 1025; after that the command signal brings in the clicked id,
 * MessageFor maps it, and viewer::SendToolMessage passes the result on.
 */
#include "viewer/CToolsBar.h"

#include "controls/CHotBitmapButton.h"
#include "viewer/ToolMessages.h"

#include <QPainter>

CToolsBar::CToolsBar(QWidget* parent)
    : CDialogBarEnh(parent)
{
    connect(this, &CDialogBarEnh::command, this, [](int id) {
        // Id 0 stands for "no message", so a command from another control, such as button 1052, is
        // dropped here.
        if (const int message = MessageFor(id))
            viewer::SendToolMessage(message);
    });
}

int CToolsBar::MessageFor(int buttonId)
{
    switch (buttonId) {
    case 1024:
        return viewer::WM_PREVIEW_IN_BROWSER;
    case 1021:
        return viewer::WM_CREATE_SCREEN_SAVER;
    case 1023:
        return viewer::WM_CREATE_DESKTOP;
    case 1022:
        return viewer::WM_CREATE_STAND_ALONE_PLAYER;
    case 1025:
        return viewer::WM_CREATE_AUTORUN;
    default:
        return 0;
    }
}

bool CToolsBar::OnInitBar()
{
    CHotBitmapButton::AutoLoad(screenSaverButton, 1021, this);
    CHotBitmapButton::AutoLoad(executableButton, 1022, this);
    CHotBitmapButton::AutoLoad(desktopButton, 1023, this);
    CHotBitmapButton::AutoLoad(previewButton, 1024, this);
    CHotBitmapButton::AutoLoad(autorunButton, 1025, this);
    // The table copies the pointers, so it has to be built after the AutoLoad calls; built earlier
    // it would hold nulls and no button would get its tip.
    const struct {
        CHotBitmapButton* button;
        int tip;
    } tips[] = { { previewButton, 61458 }, { autorunButton, 61457 }, { desktopButton, 61456 },
        { executableButton, 61455 }, { screenSaverButton, 61454 } };
    for (const auto& t : tips)
        if (t.button)
            t.button->SetTip(t.tip, true);
    return true;
}

void CToolsBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintRamp(painter, size(), 74, 52, true);
}

void CToolsBar::resizeEvent(QResizeEvent* e)
{
    CDialogBarEnh::resizeEvent(e);
    // Button 1052 keeps its template place at the left.
    static const int order[] = { 1024, 1025, 1023, 1022, 1021 };
    LayoutRightAligned(order, 5, 35);
}
