/*
 * Draws a button from up to four images and tracks the mouse to choose between them. AutoLoad()
 * finds an existing control, and its caption becomes the base name of the images. A move event
 * starts a single-shot timer, the timeout sets hovering_, and a leave event resets both flags;
 * painting reads hovering_ together with the button's down and enabled state. The tooltip is
 * created lazily and fed from event().
 */
#include "controls/CHotBitmapButton.h"

#include "controls/ButtonPictures.h"
#include "controls/DialogTemplate.h"
#include "controls/TipStrings.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// The platform reports hover once the mouse has rested this long on the button.
constexpr int kHoverMilliseconds = 1;
}

CHotBitmapButton::CHotBitmapButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // Without tracking, move events arrive only while a mouse button is held, and hover would
    // never begin.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    hoverTimer_.setSingleShot(true);
    hoverTimer_.setInterval(kHoverMilliseconds);
    connect(&hoverTimer_, &QTimer::timeout, this, &CHotBitmapButton::OnMouseHover);
}

bool CHotBitmapButton::AutoLoad(CHotBitmapButton*& button, int id, QWidget* parent)
{
    // Overwrites the caller's pointer even on failure, leaving it null when no such control
    // exists.
    button = qobject_cast<CHotBitmapButton*>(controls::GetDlgItem(parent, id));
    if (!button)
        return false;
    return button->LoadBitmaps(button->text());
}

bool CHotBitmapButton::LoadBitmaps(const QString& caption)
{
    // The suffix picks the state: caption "Help" loads "HelpU", "HelpD", "HelpF" and "HelpX".
    normal_ = controls::LoadButtonBitmap(caption + QLatin1Char('U'));
    selected_ = controls::LoadButtonBitmap(caption + QLatin1Char('D'));
    focus_ = controls::LoadButtonBitmap(caption + QLatin1Char('F'));
    disabled_ = controls::LoadButtonBitmap(caption + QLatin1Char('X'));
    update();
    if (normal_.isNull())
        return false;
    // Converts image pixels to widget units: 72 pixels at a ratio of 2 give 36.
    resize(normal_.size() / normal_.devicePixelRatio());
    return true;
}

QSize CHotBitmapButton::sizeHint() const
{
    return normal_.isNull() ? QSize(16, 16) : normal_.size();
}

void CHotBitmapButton::SetTip(int stringId, bool activate)
{
    const QString text = controls::TipString(stringId);
    if (text.isEmpty())
        return;
    SetTip(text, activate);
}

void CHotBitmapButton::SetTip(const QString& text, bool activate)
{
    if (text.isNull())
        return;
    EnsureTipWindow();
    // The tool keeps the rectangle the button has at the first call; later calls change only the
    // text. Load the pictures first, since that sets the size.
    if (tipWindow_.GetToolCount() == 0)
        tipWindow_.AddTool(text, rect(), 1);
    tipWindow_.UpdateTipText(text, 1);
    tipWindow_.Activate(activate);
}

void CHotBitmapButton::EnsureTipWindow()
{
    if (tipWindow_.exists())
        return;
    tipWindow_.Create(this);
    tipWindow_.Activate(false);
}

void CHotBitmapButton::DrawItem(QPainter& painter, bool selected, bool disabled)
{
    // Pressed wins over hover, hover over disabled; a missing picture falls
    // through to the next one down.
    const QImage* chosen = &normal_;
    if (selected && !selected_.isNull())
        chosen = &selected_;
    else if (hovering_ && !focus_.isNull())
        chosen = &focus_;
    else if (disabled && !disabled_.isNull())
        chosen = &disabled_;
    if (chosen->isNull())
        return;
    painter.drawImage(QPoint(0, 0), *chosen, QRect(QPoint(0, 0), size()));
}

bool CHotBitmapButton::event(QEvent* e)
{
    EnsureTipWindow();
    if (e->type() == QEvent::ToolTip) {
        tipWindow_.RelayEvent(e);
        // Consumed even when no tip was shown, so the base class does not handle the request as
        // well.
        return true;
    }
    return QAbstractButton::event(e);
}

void CHotBitmapButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawItem(painter, isDown(), !isEnabled());
}

void CHotBitmapButton::mouseMoveEvent(QMouseEvent* e)
{
    if (!tracking_) {
        tracking_ = true;
        hoverTimer_.start();
    } else if (!hovering_) {
        // Hover means resting: a move before it is due starts the wait again.
        hoverTimer_.start();
    }
    QAbstractButton::mouseMoveEvent(e);
}

void CHotBitmapButton::OnMouseHover()
{
    // Ignores a timeout that is delivered after the mouse has left.
    if (!tracking_)
        return;
    hovering_ = true;
    update();
}

void CHotBitmapButton::leaveEvent(QEvent* e)
{
    hoverTimer_.stop();
    tracking_ = false;
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}
