/*
 * Paints one string with static-control alignment rules translated to Qt text flags. Setters store
 * state and request a repaint; paintEvent() then picks the string, fills the background unless
 * transparent, and draws with the flags from TextFlags().
 */
#include "controls/CInfoLabel.h"

#include "controls/DialogTemplate.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

// Colour and font are captured here, so later palette or font changes on the widget do not alter
// the drawn text.
CInfoLabel::CInfoLabel(QWidget* parent)
    : QWidget(parent)
    , textColour_(QApplication::palette().color(QPalette::WindowText))
    , font_(font())
{
}

void CInfoLabel::setText(const QString& text)
{
    windowText_ = text;
    update();
}

void CInfoLabel::setStaticStyle(unsigned style)
{
    style_ = style;
    update();
}

void CInfoLabel::SetCaption(const QString& text)
{
    caption_ = text;
    Redraw();
}

void CInfoLabel::MakeTransparent(bool flag)
{
    transparent_ = flag;
    Redraw();
}

void CInfoLabel::Redraw()
{
    // Repaint the parent's background under the label before the new text, so
    // that no trace of a longer old text remains.
    if (QWidget* parent = parentWidget())
        parent->update(geometry());
    update();
}

int CInfoLabel::TextFlags(unsigned staticStyle, const QString& caption)
{
    using namespace controls;
    int flags = 0;
    switch (staticStyle & SS_TYPEMASK) {
    case SS_CENTER:
        flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
        break;
    case SS_RIGHT:
        flags = Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap;
        break;
    case SS_LEFTNOWORDWRAP:
        flags = Qt::AlignLeft | Qt::AlignTop;
        break;
    default:
        flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        break;
    }
    if (caption.contains(QLatin1Char('\t')))
        flags |= Qt::TextExpandTabs;
    // Replaces the flags built above instead of adding to them: a right-aligned style with this
    // bit ends up centred, and tab expansion is dropped. A caption with a line break is centred
    // only horizontally, because the single-line flag would join its lines.
    if (staticStyle & SS_CENTERIMAGE) {
        if (caption.contains(QLatin1String("\r\n")))
            flags = Qt::AlignHCenter | Qt::AlignTop;
        else
            flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
    }
    return flags;
}

void CInfoLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The fallback is stored, not just drawn. After a paint, a new setText() becomes visible only
    // once SetCaption() is called with an empty text.
    if (caption_.isEmpty())
        caption_ = windowText_;
    if (!transparent_)
        painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(textColour_);
    painter.setFont(font_);
    painter.drawText(rect(), TextFlags(style_, caption_), caption_);
}
