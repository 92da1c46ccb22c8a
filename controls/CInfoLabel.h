#pragma once
// A text label that, once made transparent, paints only its text so that the
// bar's ramp shows around the letters. Its caption is kept apart from the
// window's own text (the text of the template).

#include <QColor>
#include <QFont>
#include <QWidget>

class CInfoLabel : public QWidget {
    Q_OBJECT
public:
    explicit CInfoLabel(QWidget* parent = nullptr);

    /// The window's own text (the template's text).
    void setText(const QString& text);
    QString text() const { return windowText_; }
    /// Static style bits (controls::StaticStyle).
    void setStaticStyle(unsigned style);
    unsigned staticStyle() const { return style_; }

    /// Shows `text` instead of the window's own text; an empty caption shows the
    /// window's text again. The background under the label is repainted first.
    void SetCaption(const QString& text);
    QString caption() const { return caption_; }
    /// Paints only the text from now on when `flag` is set.
    void MakeTransparent(bool flag);
    bool transparent() const { return transparent_; }

    /// The DrawText-style flags the label draws `caption` with.
    static int TextFlags(unsigned staticStyle, const QString& caption);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void Redraw();

    QString windowText_;
    QString caption_;
    QColor textColour_;
    QFont font_;
    bool transparent_ = false;
    unsigned style_ = 0;
};
