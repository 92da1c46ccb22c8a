#include "programs/DesktopWindow.h"

#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScreen>
#include <QVBoxLayout>

#include <unistd.h>

DesktopWindow::DesktopWindow(QWidget* parent)
    : QWidget(parent)
{
    view_ = new MovieView(this);
    view_->SetFrameColor(Qt::white);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setWindowTitle(QStringLiteral("Active Desktop"));
}

DesktopWindow::~DesktopWindow() = default;

QString DesktopWindow::ServerName() { return QStringLiteral("kelvane-desktop-%1").arg(::getuid()); }

bool DesktopWindow::LoadMovie(const std::string& moviePath) { return view_->LoadFile(moviePath); }

void DesktopWindow::TakeOver()
{
    {
        QLocalSocket running;
        running.connectToServer(ServerName());
        if (running.waitForConnected(500)) {
            running.write("quit\n");
            running.flush();
            running.waitForDisconnected(2000);
        }
    }
    QLocalServer::removeServer(ServerName());
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            peer->deleteLater();
            close();
            QGuiApplication::quit();
        }
    });
    server_->listen(ServerName());
}

void DesktopWindow::ShowAsDesktop()
{
    setAttribute(Qt::WA_X11NetWmWindowTypeDesktop);
    setWindowFlag(Qt::FramelessWindowHint);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // The page shows the movie at its stage size in the middle of a white
    // page; a stage larger than the screen is scaled down to fit.
    const QSize stage = view_->StageSize();
    view_->SetFit(stage.width() > area.width() || stage.height() > area.height() ? MovieView::Fit::Letterbox
                                                                                 : MovieView::Fit::NoScale);
    setGeometry(area);
    show();
    lower();
}
