#include "player/ButtonInput.h"

#include "player/Movie.h"

namespace player {

void ButtonInput::mouse(Movie& movie, double sx, double sy, bool down, bool changed, DisplayObject*& hover,
    DisplayObject*& pressed)
{
    (void)movie;
    (void)sx;
    (void)sy;
    (void)down;
    (void)changed;
    (void)hover;
    (void)pressed;
}

void ButtonInput::keyPress(Movie& movie, int keyCode, int charCode)
{
    (void)movie;
    (void)keyCode;
    (void)charCode;
}

}  // namespace player
