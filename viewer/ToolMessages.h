#pragma once
// The private messages that the viewer's tools bar sends, synchronously, to the
// application's main window. Each arrives there as a QEvent whose type is the
// message number; the main window's handler accepts it and returns true.

class QWidget;

namespace viewer {

enum ToolMessage : int {
    WM_PREVIEW_IN_BROWSER = 1025, // WM_USER + 1
    WM_CREATE_SCREEN_SAVER = 1026,
    WM_CREATE_DESKTOP = 1027,
    WM_CREATE_STAND_ALONE_PLAYER = 1028,
    WM_CREATE_AUTORUN = 1029,
};

/// Names the application's main window (the receiver of the tool messages).
void SetMainWindow(QWidget* window);
/// The window named by SetMainWindow; failing that, the first top-level main
/// window of the application; nullptr when there is none.
QWidget* GetMainWindow();

/// Sends `message` to the main window and waits for its handler; false when
/// there is no main window or it did not handle the message.
bool SendToolMessage(int message);

} // namespace viewer
