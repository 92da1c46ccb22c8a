#include "viewer/CFullScreenWnd.h"

#include "viewer/CShockwaveFlash.h"

#include <QCloseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>

CFullScreenWnd::CFullScreenWnd(QWidget* owner)
    : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("fullScreenPlayer"));
    setWindowTitle(QStringLiteral("Kelvane"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window's own keys come before the movie's: a movie that reads the
    // keyboard cannot keep the user in full screen. Escape works from any of
    // the program's windows while this one is shown, even when the window
    // manager left the keyboard with another; F11 toggles in this window (the
    // main window's F11 does the same there).
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::ApplicationShortcut);
    connect(escape, &QShortcut::activated, this, &CFullScreenWnd::End);
    auto* f11 = new QShortcut(QKeySequence(Qt::Key_F11), this);
    f11->setContext(Qt::WindowShortcut);
    connect(f11, &QShortcut::activated, this, &CFullScreenWnd::End);
}

CFullScreenWnd::~CFullScreenWnd()
{
    // A player still borrowed goes home before this window takes it along.
    End();
}

bool CFullScreenWnd::Begin(CShockwaveFlash* player)
{
    if (!player || active_)
        return false;
    player_ = player;
    home_ = player->parentWidget();
    homeGeometry_ = player->geometry();
    active_ = true;
    // The player goes on with its movie: only its window and size change.
    player->setParent(this);
    player->setGeometry(rect());
    player->show();
    // The movie's own window goes if the player is replaced meanwhile.
    connect(player, &QObject::destroyed, this, [this] {
        if (active_) {
            active_ = false;
            hide();
            emit ended(home_);
        }
    });
    // The screen the viewer is on; without a window manager to honour the
    // full-screen state, the window still covers that screen.
    if (QScreen* screen = home_ ? home_->screen() : nullptr)
        setGeometry(screen->geometry());
    showFullScreen();
    raise();
    activateWindow();
    player->setFocus(Qt::OtherFocusReason);
    return true;
}

void CFullScreenWnd::End()
{
    if (!active_)
        return;
    active_ = false;
    if (player_) {
        disconnect(player_, &QObject::destroyed, this, nullptr);
        if (home_) {
            player_->setParent(home_);
            player_->setGeometry(homeGeometry_);
            player_->show();
        } else {
            // Its window is gone: so is the player.
            player_->deleteLater();
        }
    }
    player_ = nullptr;
    hide();
    emit ended(home_);
}

void CFullScreenWnd::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (active_ && player_)
        player_->setGeometry(rect());
}

void CFullScreenWnd::closeEvent(QCloseEvent* e)
{
    // Closed by the window manager: the player goes back all the same.
    End();
    e->ignore();
    hide();
}

void CFullScreenWnd::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::black);
}
