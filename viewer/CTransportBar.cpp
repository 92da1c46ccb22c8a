/*
 * Reports the slider's drags, releases and page steps as hScroll codes, and lets the program move
 * the thumb through SetPosition without such a report.
 */
#include "viewer/CTransportBar.h"

#include "controls/CHotBitmapButton.h"
#include "controls/CTransparentSlider.h"
#include "controls/DialogTemplate.h"

#include <QPainter>

CTransportBar::CTransportBar(QWidget* parent)
    : CDialogBarEnh(parent)
{
}

bool CTransportBar::OnInitBar()
{
    CHotBitmapButton::AutoLoad(restartButton, 1000, this);
    CHotBitmapButton::AutoLoad(stopButton, 1001, this);
    CHotBitmapButton::AutoLoad(playButton, 1002, this);
    slider = qobject_cast<CTransparentSlider*>(controls::GetDlgItem(this, 1003));
    // Without a slider at control 1003 the bar still initialises, and SetPosition then does
    // nothing.
    if (slider) {
        slider->MakeTransparent(true);
        // Dragging the thumb reports thumb-track on every move and thumb-position
        // where it is let go; paging and keys report their own codes.
        connect(slider, &QAbstractSlider::sliderMoved, this, [this](int position) {
            if (!settingPosition_)
                emit hScroll(TB_THUMBTRACK, position);
        });
        connect(slider, &QAbstractSlider::sliderReleased, this, [this] {
            // The final position goes out before the end code, so a receiver has it when the
            // scroll ends.
            emit hScroll(TB_THUMBPOSITION, slider->sliderPosition());
            emit hScroll(TB_ENDTRACK, slider->sliderPosition());
        });
        // Qt emits actionTriggered when sliderPosition has moved but value has not. A page step of
        // 10 from 40 therefore reports 50 here, where value() would still give 40.
        connect(slider, &QAbstractSlider::actionTriggered, this, [this](int action) {
            if (action == QAbstractSlider::SliderPageStepAdd)
                emit hScroll(TB_PAGEDOWN, slider->sliderPosition());
            else if (action == QAbstractSlider::SliderPageStepSub)
                emit hScroll(TB_PAGEUP, slider->sliderPosition());
        });
    }
    return true;
}

void CTransportBar::SetPosition(int position)
{
    if (!slider)
        return;
    // While the thumb is held down, setValue emits sliderMoved too; the flag keeps that from going
    // out as a drag by the user.
    settingPosition_ = true;
    slider->setValue(position);
    settingPosition_ = false;
}

void CTransportBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintRamp(painter, size(), 74, 52, true);
}

void CTransportBar::resizeEvent(QResizeEvent* e)
{
    CDialogBarEnh::resizeEvent(e);
    StretchSlider();
}
