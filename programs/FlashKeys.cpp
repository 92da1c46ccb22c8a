#include "programs/FlashKeys.h"

#include <QKeyEvent>

int FlashKeyCode(const QKeyEvent* e)
{
    const int key = e->key();
    struct Pair {
        int qt;
        int flash;
    };
    static constexpr Pair kSpecial[] = {
        { Qt::Key_Backspace, 8 },
        { Qt::Key_Tab, 9 },
        { Qt::Key_Backtab, 9 },  // Shift+Tab
        { Qt::Key_Return, 13 },
        { Qt::Key_Enter, 13 },
        { Qt::Key_Shift, 16 },
        { Qt::Key_Control, 17 },
        { Qt::Key_Alt, 18 },
        { Qt::Key_CapsLock, 20 },
        { Qt::Key_Escape, 27 },
        { Qt::Key_Space, 32 },
        { Qt::Key_PageUp, 33 },
        { Qt::Key_PageDown, 34 },
        { Qt::Key_End, 35 },
        { Qt::Key_Home, 36 },
        { Qt::Key_Left, 37 },
        { Qt::Key_Up, 38 },
        { Qt::Key_Right, 39 },
        { Qt::Key_Down, 40 },
        { Qt::Key_Insert, 45 },
        { Qt::Key_Delete, 46 },
    };
    for (const Pair& p : kSpecial)
        if (p.qt == key)
            return p.flash;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 65 + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 48 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 112 + (key - Qt::Key_F1);
    return 0;
}

int FlashCharCode(const QKeyEvent* e)
{
    const QString text = e->text();
    return text.isEmpty() ? 0 : int(text.at(0).unicode());
}
