#include "controls/FlashKeys.h"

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
        { Qt::Key_NumLock, 144 },
        { Qt::Key_ScrollLock, 145 },
        { Qt::Key_Pause, 19 },
        // Punctuation where a US keyboard has it, with or without Shift.
        { Qt::Key_Semicolon, 186 },
        { Qt::Key_Colon, 186 },
        { Qt::Key_Equal, 187 },
        { Qt::Key_Plus, 187 },
        { Qt::Key_Comma, 188 },
        { Qt::Key_Less, 188 },
        { Qt::Key_Minus, 189 },
        { Qt::Key_Underscore, 189 },
        { Qt::Key_Period, 190 },
        { Qt::Key_Greater, 190 },
        { Qt::Key_Slash, 191 },
        { Qt::Key_Question, 191 },
        { Qt::Key_QuoteLeft, 192 },
        { Qt::Key_AsciiTilde, 192 },
        { Qt::Key_BracketLeft, 219 },
        { Qt::Key_BraceLeft, 219 },
        { Qt::Key_Backslash, 220 },
        { Qt::Key_Bar, 220 },
        { Qt::Key_BracketRight, 221 },
        { Qt::Key_BraceRight, 221 },
        { Qt::Key_Apostrophe, 222 },
        { Qt::Key_QuoteDbl, 222 },
        { Qt::Key_Exclam, 49 },
        { Qt::Key_At, 50 },
        { Qt::Key_NumberSign, 51 },
        { Qt::Key_Dollar, 52 },
        { Qt::Key_Percent, 53 },
        { Qt::Key_AsciiCircum, 54 },
        { Qt::Key_Ampersand, 55 },
        { Qt::Key_Asterisk, 56 },
        { Qt::Key_ParenLeft, 57 },
        { Qt::Key_ParenRight, 48 },
    };
    // The number pad's digits and signs have codes of their own.
    if (e->modifiers() & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 96 + (key - Qt::Key_0);
        static constexpr Pair kPad[] = {
            { Qt::Key_Asterisk, 106 },
            { Qt::Key_Plus, 107 },
            { Qt::Key_Minus, 109 },
            { Qt::Key_Period, 110 },
            { Qt::Key_Slash, 111 },
        };
        for (const Pair& p : kPad)
            if (p.qt == key)
                return p.flash;
    }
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

int FlashKeyLocation(const QKeyEvent* e)
{
    return (e->modifiers() & Qt::KeypadModifier) ? 3 : 0;
}

int FlashCharCode(const QKeyEvent* e)
{
    const QString text = e->text();
    return text.isEmpty() ? 0 : int(text.at(0).unicode());
}
