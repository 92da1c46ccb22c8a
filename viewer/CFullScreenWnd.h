#pragma once
// The full-screen player: a window covering the whole screen that borrows a
// viewer's player control while it is shown. The movie goes on playing where
// it was, only bigger; Escape (or F11 again) gives the player back to the
// window it came from, in the same state.

#include <QPointer>
#include <QWidget>

class CShockwaveFlash;

class CFullScreenWnd : public QWidget {
    Q_OBJECT
public:
    /// A window of `owner`'s (it goes when the owner goes), not yet shown.
    explicit CFullScreenWnd(QWidget* owner);
    ~CFullScreenWnd() override;

    /// Takes `player` from its window and shows it full screen, with the
    /// keyboard focus. False when there is no player or one is shown already.
    bool Begin(CShockwaveFlash* player);
    /// Gives the player back to the window it came from and hides; nothing
    /// when no player is shown.
    void End();
    /// True while a player is shown.
    bool IsActive() const { return active_; }
    CShockwaveFlash* player() const { return player_; }

signals:
    /// The player went back to `home` (End, Escape, or the window was closed).
    void ended(QWidget* home);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QPointer<CShockwaveFlash> player_;
    QPointer<QWidget> home_;
    QRect homeGeometry_;
    bool active_ = false;
};
