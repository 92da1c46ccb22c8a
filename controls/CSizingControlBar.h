#pragma once
// A resizable docking bar of the main window: dockable on any side or floating,
// sized by dragging its edges, holding one child window that it keeps sized to
// its client area. Its three sizes (docked at the top or bottom, docked at the
// left or right, floating) are kept in the framework profile between runs.

#include <QDockWidget>
#include <QSize>

class QMainWindow;

/// Style flags of the docking bars.
enum SizingBarStyle : unsigned {
    SCBS_EDGELEFT = 0x0001,
    SCBS_EDGERIGHT = 0x0002,
    SCBS_EDGETOP = 0x0004,
    SCBS_EDGEBOTTOM = 0x0008,
    SCBS_EDGEALL = 0x000F,
    SCBS_SHOWEDGES = 0x0010,
    SCBS_SIZECHILD = 0x0020,
};

class CSizingControlBar : public QDockWidget {
    Q_OBJECT
public:
    explicit CSizingControlBar(QWidget* parent = nullptr);

    /// Makes the bar with `title` and window id `id` for `parent` and runs its
    /// creation; false when the creation fails. `style` carries the side
    /// (CBRS_ALIGN_*) it starts docked to.
    bool CreateBar(const QString& title, QMainWindow* parent, int id, unsigned style);

    int barId() const { return id_; }
    unsigned GetSCBStyle() const { return scbStyle_; }
    void SetSCBStyle(unsigned style) { scbStyle_ = style; }

    /// Reads the six sizes from section "<profile>-SCBar-<id>", each raised to
    /// its minimum, and applies the one of the current docking.
    void LoadSizes(const QString& profile);
    /// Writes all six sizes, the current docking's taken from the bar now.
    void SaveSizes(const QString& profile);
    /// The profile section of the bar's sizes.
    QString SizesSection(const QString& profile) const;

    QSize sizeHorz() const { return szHorz_; }
    QSize sizeVert() const { return szVert_; }
    QSize sizeFloat() const { return szFloat_; }

    /// The one child window the bar holds; kept at (0, 0) with the client size
    /// while SCBS_SIZECHILD is set.
    QWidget* clientArea() const { return client_; }

protected:
    /// The bar's creation; -1 on failure.
    virtual int OnCreate() { return 0; }
    /// The client area has the size cx x cy.
    virtual void OnSize(int cx, int cy);

    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ApplySizes();

    QWidget* client_;
    int id_ = 0;
    unsigned scbStyle_ = 0;
    QSize szHorz_ { 200, 200 };
    QSize szVert_ { 200, 200 };
    QSize szFloat_ { 200, 200 };
};

/// The docking bar with a gripper (the bar's title) and a close button that
/// hides it.
class CSizingControlBarG : public CSizingControlBar {
    Q_OBJECT
public:
    explicit CSizingControlBarG(QWidget* parent = nullptr);
};
