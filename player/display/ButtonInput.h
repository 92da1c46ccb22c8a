#pragma once
// Mouse and key input for buttons: finds the topmost button under the mouse
// and moves button states (up, over, down) the way the Flash Player does.

#include <cstdint>

namespace player {

class Movie;
class DisplayObject;
class ButtonObject;

class ButtonInput {
public:
    /// Mouse at stage twips (sx, sy); `changed` when the button state just changed.
    /// `refresh`: the frame moved things under a still mouse.
    /// Buttons are ButtonObjects or clips that act as buttons (see ScriptHost::actsAsButton).
    static void mouse(Movie& movie, double sx, double sy, bool down, bool changed, DisplayObject*& hover,
        DisplayObject*& pressed, bool& pressedInside, bool refresh = false);
    /// Key press for buttons with key conditions; true when a button took it.
    static bool keyPress(Movie& movie, int keyCode, int charCode);
    /// Runs the actions and handlers of one button transition (condition bits).
    static void fireTransition(Movie& movie, ButtonObject& button, uint16_t conditions);
    /// A key (Space) pressing and releasing a button that has the keyboard focus.
    static void pressByKey(Movie& movie, ButtonObject& button);
};

}  // namespace player
