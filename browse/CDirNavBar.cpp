#include "browse/CDirNavBar.h"

#include "controls/CHotBitmapButton.h"

#include <QPainter>

CDirNavBar::CDirNavBar(QWidget* parent)
    : CDialogBarEnh(parent)
{
}

bool CDirNavBar::OnInitBar()
{
    CHotBitmapButton::AutoLoad(backButton, IDC_DIRBACK, this);
    CHotBitmapButton::AutoLoad(nextButton, IDC_DIRNEXT, this);
    CHotBitmapButton::AutoLoad(upButton, IDC_DIRUP, this);
    if (backButton)
        backButton->SetTip(61465, true);
    if (nextButton)
        nextButton->SetTip(61466, true);
    if (upButton)
        upButton->SetTip(61467, true);
    EnableButton(IDC_DIRNEXT, false);
    EnableButton(IDC_DIRBACK, false);
    return true;
}

CHotBitmapButton* CDirNavBar::button(int id) const
{
    switch (id) {
    case IDC_DIRBACK:
        return backButton;
    case IDC_DIRNEXT:
        return nextButton;
    case IDC_DIRUP:
        return upButton;
    default:
        return nullptr;
    }
}

void CDirNavBar::EnableButton(int id, bool enabled)
{
    if (CHotBitmapButton* b = button(id))
        b->setEnabled(enabled);
}

bool CDirNavBar::IsButtonEnabled(int id) const
{
    const CHotBitmapButton* b = button(id);
    return b && b->isEnabled();
}

void CDirNavBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintRamp(painter, size(), 74, 52, false);
}

void CDirNavBar::resizeEvent(QResizeEvent* e)
{
    CDialogBarEnh::resizeEvent(e);
    StretchSlider(); // the bar has no slider: nothing moves
}
