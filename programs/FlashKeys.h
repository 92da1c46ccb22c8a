#pragma once
// Keys as a movie sees them: the Flash key code and the character code.

class QKeyEvent;

/// The Flash key code of a key (65-90 for letters, 48-57 for digits, the
/// numbers of the special keys); 0 for keys a movie does not know.
int FlashKeyCode(const QKeyEvent* e);
/// The character the key typed, 0 when none.
int FlashCharCode(const QKeyEvent* e);
