#pragma once
// Keys as a movie sees them: the Flash key code and the character code.

#include <Qt>

class QKeyEvent;

/// The Flash key code of a key (65-90 for letters, 48-57 for digits, the
/// numbers of the special keys); 0 for keys a movie does not know.
int FlashKeyCode(const QKeyEvent* e);
/// Where the key is: 3 on the number pad, 0 elsewhere.
int FlashKeyLocation(const QKeyEvent* e);
/// The character the key typed, 0 when none.
int FlashCharCode(const QKeyEvent* e);
/// The Flash key code of a mouse button other than the left one (right 2,
/// middle 4); 0 for the left button and the rest.
inline int FlashOtherButtonKey(Qt::MouseButton b)
{
    return b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0;
}
