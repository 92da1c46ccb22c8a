#pragma once
// The active desktop: the desktop page's movie played in a desktop-type
// window behind the icons, on white as the page shows it, at its own size
// (smaller when the screen is smaller). One runs at a time: a new one asks
// the running one to make way.

#include "programs/MovieView.h"

#include <QWidget>

class QLocalServer;

class DesktopWindow : public QWidget {
    Q_OBJECT
public:
    explicit DesktopWindow(QWidget* parent = nullptr);
    ~DesktopWindow() override;

    bool LoadMovie(const std::string& moviePath);
    MovieView* View() const { return view_; }

    /// Ends a desktop already running for this user and takes its place;
    /// the window closes when a later one asks the same.
    void TakeOver();

    /// Shows the window over the whole primary screen as the desktop.
    void ShowAsDesktop();

    /// The name the running desktop listens on.
    static QString ServerName();

private:
    MovieView* view_;
    QLocalServer* server_ = nullptr;
};
