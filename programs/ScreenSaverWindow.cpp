/*
 * Shows a movie view that fills the window, either over the whole screen or as a child of another
 * program's window. An event filter on both the window and the view watches for input and, while
 * endsOnInput_ is set, ends the show through End.
 */
#include "programs/ScreenSaverWindow.h"

#include <QEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

ScreenSaverWindow::ScreenSaverWindow(QWidget* parent)
    : QWidget(parent)
{
    view_ = new MovieView(this);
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

bool ScreenSaverWindow::LoadMovie(const std::vector<std::uint8_t>& bytes) { return view_->LoadMovie(bytes); }

void ScreenSaverWindow::ShowFullScreen()
{
    setCursor(Qt::BlankCursor);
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
    // The program that owns the outer window decides when to stop.
    endsOnInput_ = false;
    setAttribute(Qt::WA_NativeWindow);
    // Asking for the id creates the native window; before that windowHandle may be null.
    winId();
    QWindow* own = windowHandle();
    if (!own)
        return false;
    own->setParent(foreign);
    const QRect area(QPoint(0, 0), foreign->geometry().size());
    setGeometry(area.isEmpty() ? QRect(0, 0, 640, 480) : area);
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
            // With a first position of (100, 100), a move to (104, 104) is a distance of 8 and is
            // ignored, while (105, 104) gives 9 and ends it.
            if (!firstMouse_)
                firstMouse_ = at;
            else if ((at - *firstMouse_).manhattanLength() > kMouseSlack)
                End();
            return false;
        }
        default: break;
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
