#pragma once
// A picture button with four pictures (normal, pressed, hover, disabled) that
// lights up as soon as the mouse rests on it, and carries a tooltip.

#include "controls/CToolTipCtrl.h"

#include <QAbstractButton>
#include <QImage>
#include <QTimer>

class CHotBitmapButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CHotBitmapButton(QWidget* parent = nullptr);

    /// Attaches the picture button with control id `id` of `parent`: loads the
    /// pictures named after its caption and gives it the normal picture's size
    /// without moving it. `button` is set whenever the control exists; the result
    /// is false when the control or its normal picture is missing.
    static bool AutoLoad(CHotBitmapButton*& button, int id, QWidget* parent);

    /// Loads caption + U, D, F, X; false when the normal picture is missing.
    bool LoadBitmaps(const QString& caption);

    /// Sets the tooltip from the string table; an empty string sets nothing.
    void SetTip(int stringId, bool activate);
    /// Sets the tooltip text; a null text does nothing.
    void SetTip(const QString& text, bool activate);
    /// Makes the tooltip window on first need, inactive.
    void EnsureTipWindow();

    bool hovering() const { return hovering_; }
    bool tracking() const { return tracking_; }
    const CToolTipCtrl& tipWindow() const { return tipWindow_; }
    QSize sizeHint() const override;

protected:
    /// Draws the picture of the current state; nothing without a picture.
    void DrawItem(QPainter& painter, bool selected, bool disabled);
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void OnMouseHover();

    QImage normal_, selected_, focus_, disabled_;
    bool hovering_ = false;
    bool tracking_ = false;
    CToolTipCtrl tipWindow_;
    QTimer hoverTimer_;
};
