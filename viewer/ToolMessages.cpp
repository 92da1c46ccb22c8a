#include "viewer/ToolMessages.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>

namespace viewer {

namespace {
QPointer<QWidget>& Registered()
{
    static QPointer<QWidget> window;
    return window;
}
}

void SetMainWindow(QWidget* window)
{
    Registered() = window;
}

QWidget* GetMainWindow()
{
    if (QWidget* w = Registered())
        return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w))
            return w;
    return nullptr;
}

bool SendToolMessage(int message)
{
    QWidget* target = GetMainWindow();
    if (!target)
        return false;
    QEvent event(static_cast<QEvent::Type>(message));
    return QCoreApplication::sendEvent(target, &event);
}

} // namespace viewer
