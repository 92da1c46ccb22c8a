#pragma once
// The screen saver running: the movie scaled to the screen with black around
// the stage. Full screen it ends on a key press, a mouse button or a mouse
// movement; inside a window given by XScreenSaver it runs until it is ended.

#include "programs/MovieView.h"

#include <QPoint>
#include <QWidget>

#include <optional>

class ScreenSaverWindow : public QWidget {
    Q_OBJECT
public:
    /// Pixels the mouse may drift before it counts as a movement.
    static constexpr int kMouseSlack = 8;

    explicit ScreenSaverWindow(QWidget* parent = nullptr);

    bool LoadMovie(const std::vector<std::uint8_t>& bytes);
    MovieView* View() const { return view_; }

    /// Whether input ends the screen saver (full screen) or is left to the
    /// program that shows it (XScreenSaver's window, a preview).
    void SetEndsOnInput(bool ends) { endsOnInput_ = ends; }

    /// Shows the screen saver full screen, without a mouse pointer.
    void ShowFullScreen();
    /// Shows it inside the foreign window `id` (XScreenSaver's window),
    /// filling it. False when that window cannot be reached.
    bool ShowInWindow(unsigned long id);

signals:
    /// Input ended the screen saver.
    void Ended();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void End();

    MovieView* view_;
    bool endsOnInput_ = true;
    std::optional<QPoint> firstMouse_;
};
