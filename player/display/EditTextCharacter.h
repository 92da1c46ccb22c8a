#pragma once
// DefineEditText: a text field's box, font, colour, layout and initial text.

#include "player/display/Character.h"

#include <string>

namespace player {

class EditTextCharacter : public Character {
public:
    EditTextCharacter() : Character(Kind::EditText) { }
    enum Align : uint8_t { Left = 0, Right = 1, Center = 2, Justify = 3 };

    Rect bounds;
    bool wordWrap = false, multiline = false, password = false, readOnly = false;
    bool autoSize = false, noSelect = false, border = false, wasStatic = false, html = false, useOutlines = false;
    uint16_t fontId = 0;
    bool hasFont = false;
    std::string fontClass;
    double fontHeight = 240;  // twips
    Rgba color { 0, 0, 0, 255 };
    int maxLength = 0;
    uint8_t align = Left;
    double leftMargin = 0, rightMargin = 0, indent = 0, leading = 0;  // twips
    std::string variableName;
    std::string initialText;
    // Made by createTextField: the box's own offset is not part of the field's position.
    bool madeByScript = false;
    // CSMTextSettings: how the field's text is anti-aliased.
    bool advancedAntiAlias = false;
    uint8_t gridFit = 1;  // 0 none, 1 pixel, 2 subpixel
    double thickness = 0, sharpness = 0;
};

}  // namespace player
