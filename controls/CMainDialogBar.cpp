/*
 * Attaches six picture buttons to their template controls, gives them tips, paints the bar's
 * background and re-places five of the buttons on each resize. The public pointers are filled in
 * OnInitBar() and stay null for controls that are not found.
 */
#include "controls/CMainDialogBar.h"

#include "controls/CHotBitmapButton.h"

#include <QPainter>

CMainDialogBar::CMainDialogBar(QWidget* parent)
    : CDialogBarEnh(parent)
{
}

bool CMainDialogBar::OnInitBar()
{
    CHotBitmapButton::AutoLoad(searchButton, 1015, this);
    CHotBitmapButton::AutoLoad(deleteButton, 1014, this);
    CHotBitmapButton::AutoLoad(helpButton, 1013, this);
    CHotBitmapButton::AutoLoad(volumeButton, 1017, this);
    CHotBitmapButton::AutoLoad(viewButton, 1016, this);
    CHotBitmapButton::AutoLoad(logoButton, 1020, this);
    const struct {
        CHotBitmapButton* button;
        int tip;
    } tips[] = { { searchButton, 61448 }, { deleteButton, 61450 }, { helpButton, 61449 },
        { volumeButton, 61452 }, { viewButton, 61451 }, { logoButton, 61453 } };
    // Runs after the AutoLoad calls because they set the pointers and the sizes that the tips
    // capture; a button without its picture still gets a tip.
    for (const auto& t : tips)
        if (t.button)
            t.button->SetTip(t.tip, true);
    return true;
}

void CMainDialogBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintRamp(painter, size(), 70, 49, false);
}

void CMainDialogBar::resizeEvent(QResizeEvent* e)
{
    CDialogBarEnh::resizeEvent(e);
    // The logo keeps its template place; the command buttons follow the right edge.
    static const int order[] = { 1013, 1014, 1015, 1017, 1016 };
    LayoutRightAligned(order, 5, 40);
}
