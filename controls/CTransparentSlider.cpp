#include "controls/CTransparentSlider.h"

#include <QPainter>

CTransparentSlider::CTransparentSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::NoTicks);
    setFocusPolicy(Qt::NoFocus);
    setRange(0, 100);
}

void CTransparentSlider::MakeTransparent(bool flag)
{
    transparent_ = flag;
    update();
}

void CTransparentSlider::paintEvent(QPaintEvent* e)
{
    if (!transparent_) {
        // A plain slider paints its own box behind the channel.
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Button));
    }
    // Transparent: nothing is painted under the channel and thumb, so the
    // parent's pixels stay visible behind them.
    QSlider::paintEvent(e);
}
