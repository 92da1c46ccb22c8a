#pragma once
// Plays the user of a modal dialog in a widget test: the code under test
// opens the dialog and waits in its own event loop; the driver finds the
// dialog once it is up and acts on it.

#include "controls/DialogTemplate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace pubtools {

/// Runs `act` on the next modal widget to come up (within two seconds).
inline void WhenModal(std::function<void(QWidget*)> act)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act = std::move(act), clock, poll]() mutable {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            act(modal);
            *poll = nullptr; // breaks the cycle
            return;
        }
        if (clock->elapsed() < 2000)
            QTimer::singleShot(10, [poll] {
                if (*poll)
                    (*poll)();
            });
    };
    QTimer::singleShot(0, [poll] {
        if (*poll)
            (*poll)();
    });
}

/// The widget under `root` with control id `id` (at any depth), or nullptr.
template <typename T = QWidget> T* FindById(QWidget* root, int id)
{
    for (QWidget* w : root->findChildren<QWidget*>())
        if (controls::ControlId(w) == id)
            return qobject_cast<T*>(w);
    return nullptr;
}

} // namespace pubtools
