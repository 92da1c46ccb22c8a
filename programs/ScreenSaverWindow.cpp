#include "programs/ScreenSaverWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// The size of a window of another program. Qt does not read it for a foreign
// window, so it is asked of the X server; elsewhere the screen's size is the
// best guess (XScreenSaver's window covers the screen).
QSize ForeignWindowSize(unsigned long id)
{
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        if (xcb_connection_t* connection = x11->connection()) {
            xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(
                connection, xcb_get_geometry(connection, xcb_drawable_t(id)), nullptr);
            if (reply) {
                const QSize size(reply->width, reply->height);
                std::free(reply);
                if (!size.isEmpty())
                    return size;
            }
        }
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(640, 480);
}

} // namespace

ScreenSaverWindow::ScreenSaverWindow(QWidget* parent)
    : QWidget(parent)
{
    view_ = new MovieView(this);
    view_->SetSoundOn(true);
    view_->SetFit(MovieView::Fit::Letterbox);
    view_->SetFrameColor(Qt::black);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    view_->installEventFilter(this);
    installEventFilter(this);
}

bool ScreenSaverWindow::LoadMovie(const std::vector<std::uint8_t>& bytes)
{
    return view_->LoadMovie(bytes);
}

void ScreenSaverWindow::ShowFullScreen()
{
    // The full-screen saver never shows a pointer, whatever the movie asks for.
    setCursor(Qt::BlankCursor);
    view_->SetMovieCursor(false);
    view_->setCursor(Qt::BlankCursor);
    showFullScreen();
    activateWindow();
    view_->setFocus();
}

bool ScreenSaverWindow::ShowInWindow(unsigned long id)
{
    QWindow* foreign = QWindow::fromWinId(WId(id));
    if (!foreign)
        return false;
    endsOnInput_ = false;
    setAttribute(Qt::WA_NativeWindow);
    winId();
    QWindow* own = windowHandle();
    if (!own)
        return false;
    own->setParent(foreign);
    setGeometry(QRect(QPoint(0, 0), ForeignWindowSize(id)));
    show();
    return true;
}

bool ScreenSaverWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (endsOnInput_) {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            End();
            return true;
        case QEvent::MouseMove: {
            // The first position seen is where the pointer rested when the
            // screen saver came up; only a real movement away from it counts.
            const QPoint at = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
            if (!firstMouse_)
                firstMouse_ = at;
            else if ((at - *firstMouse_).manhattanLength() > kMouseSlack)
                End();
            return false;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void ScreenSaverWindow::End()
{
    // Cleared first, so events arriving during the close cannot emit Ended a second time.
    endsOnInput_ = false;
    emit Ended();
    close();
}
