/*
 * Builds a bar from a dialog template and turns its buttons' clicks into one signal that carries
 * the control id. Create makes the controls, connects them and only then calls OnInitBar, so a
 * derived bar finds everything in place. The two layout helpers read the current width and have to
 * be called again when it changes.
 */
#include "controls/CDialogBarEnh.h"

#include "controls/DialogTemplate.h"

#include <QAbstractButton>
#include <QPainter>

CDialogBarEnh::CDialogBarEnh(QWidget* parent)
    : QWidget(parent)
{
}

bool CDialogBarEnh::Create(QWidget* parent, int templateId, unsigned barStyle, int barId)
{
    // Looked up before anything is changed, so an unknown template leaves the widget as it was.
    const controls::DialogTemplate* t = controls::FindDialogTemplate(templateId);
    if (!t)
        return false;
    if (parent != parentWidget())
        setParent(parent);
    barStyle_ = barStyle;
    barId_ = barId;
    templateSize_ = t->size;
    controls::SetControlId(this, barId);
    resize(t->size);
    controls::CreateTemplateControls(*t, this);
    show();
    for (const controls::ControlTemplate& c : t->controls) {
        auto* button = qobject_cast<QAbstractButton*>(controls::GetDlgItem(this, c.id));
        if (button) {
            // The id is captured by value, so the connection does not depend on the loop's
            // template entry.
            const int id = c.id;
            connect(button, &QAbstractButton::clicked, this, [this, id] { emit command(id); });
        }
    }
    return OnInitBar();
}

void CDialogBarEnh::PaintRamp(QPainter& painter, const QSize& size, int gainRG, int gainB, bool frame)
{
    const int h = size.height();
    const int w = size.width();
    if (h <= 0 || w <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < h; ++y) {
        // The last row stops short of the full gain: with h = 20 and gainRG = 40, row 10 gets 193
        // and row 19 gets 211.
        const double t = double(y) / double(h);
        const int rg = int(173 + gainRG * t);
        const int b = int(197 + gainB * t);
        painter.fillRect(0, y, w, 1, QColor(rg, rg, b));
    }
    if (frame) {
        // The 3D frame on top of the finished ramp: top and left edges light
        // blue, bottom and right near white, those two running the full length.
        painter.fillRect(0, 0, w - 1, 1, QColor(163, 163, 239));
        painter.fillRect(0, 0, 1, h - 1, QColor(163, 163, 239));
        painter.fillRect(w - 1, 0, 1, h, QColor(247, 247, 249));
        painter.fillRect(0, h - 1, w, 1, QColor(247, 247, 249));
    }
    painter.restore();
}

void CDialogBarEnh::LayoutRightAligned(const int* ids, int count, int pitch)
{
    const int cx = width();
    // Missing buttons leave no gap, and the first one found sits furthest right: a width of 300
    // and a pitch of 30 give 270, then 240.
    int n = 1;
    for (int i = 0; i < count; ++i) {
        QWidget* button = controls::GetDlgItem(this, ids[i]);
        if (!button)
            continue;
        button->move(cx - pitch * n, button->y());
        ++n;
    }
}

void CDialogBarEnh::StretchSlider()
{
    QWidget* slider = controls::GetDlgItem(this, 1003);
    if (!slider)
        return;
    slider->resize(width() - slider->x() - 5, slider->height());
}
