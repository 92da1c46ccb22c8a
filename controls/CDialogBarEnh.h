#pragma once
// The base of every dialog bar: a strip of controls made from a numbered
// template, docked to one edge of its owner, with an initialisation step right
// after its controls exist. Bars paint a vertical colour ramp as background.

#include <QWidget>

/// Bar styles: the edge a bar is docked to.
enum BarStyle : unsigned {
    CBRS_ALIGN_LEFT = 0x1000,
    CBRS_ALIGN_TOP = 0x2000,
    CBRS_ALIGN_RIGHT = 0x4000,
    CBRS_ALIGN_BOTTOM = 0x8000,
    CBRS_ALIGN_ANY = 0xF000,
    CBRS_BORDER_BOTTOM = 0x0800,
};

/// The standard dialog-bar id and the two after it.
constexpr int AFX_IDW_DIALOGBAR = 59397;

class CDialogBarEnh : public QWidget {
    Q_OBJECT
public:
    explicit CDialogBarEnh(QWidget* parent = nullptr);

    /// Makes the bar from template `templateId` as a child of `parent` and runs
    /// OnInitBar; false when the template is missing or OnInitBar fails.
    bool Create(QWidget* parent, int templateId, unsigned barStyle, int barId);

    unsigned barStyle() const { return barStyle_; }
    int barId() const { return barId_; }
    QSize sizeHint() const override { return templateSize_; }

    /// Paints the ramp of a bar: row y of h gets red = green = 173 + gainRG * y / h
    /// and blue = 197 + gainB * y / h, truncated; with `frame`, a one-pixel 3D
    /// frame goes on top. Nothing is painted for a height of 0.
    static void PaintRamp(QPainter& painter, const QSize& size, int gainRG, int gainB, bool frame);

signals:
    /// A button of the bar was clicked: its control id, as a command to the owner.
    void command(int id);

protected:
    /// The bar's own initialisation, once its controls exist.
    virtual bool OnInitBar() { return true; }

    /// Moves each existing button of `ids` so that its left edge is at
    /// width - pitch * n, n counting from 1 over the buttons that exist.
    void LayoutRightAligned(const int* ids, int count, int pitch);
    /// Stretches control 1003, when the bar has one, to end 5 pixels short of the
    /// bar's right edge.
    void StretchSlider();

private:
    unsigned barStyle_ = 0;
    int barId_ = 0;
    QSize templateSize_;
};
