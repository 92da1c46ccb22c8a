#pragma once
// DefineButton 1-2: the characters shown in each state and the actions tied
// to state transitions.

#include "player/display/Character.h"

#include <vector>

namespace player {

/// Transition bits of button actions (DefineButton2 BUTTONCONDACTION, low byte first).
namespace buttoncond {
enum : uint16_t {
    IdleToOverUp = 1u << 0,
    OverUpToIdle = 1u << 1,
    OverUpToOverDown = 1u << 2,
    OverDownToOverUp = 1u << 3,
    OverDownToOutDown = 1u << 4,
    OutDownToOverDown = 1u << 5,
    OutDownToIdle = 1u << 6,
    IdleToOverDown = 1u << 7,
    OverDownToIdle = 1u << 8,
    KeyPressMask = 0xFE00,  // key code in bits 9..15
};
}

struct ButtonRecord {
    enum State : uint8_t { Up = 1, Over = 2, Down = 4, HitTest = 8 };
    uint8_t states = 0;
    uint16_t characterId = 0;
    uint16_t depth = 0;
    Matrix matrix;
    ColorTransform cxform;
    uint8_t blendMode = 0;
    std::vector<uint8_t> filters;
};

struct ButtonAction {
    uint16_t conditions = 0;
    std::vector<uint8_t> actions;
};

class ButtonCharacter : public Character {
public:
    ButtonCharacter() : Character(Kind::Button) { }
    int version = 2;
    bool trackAsMenu = false;
    std::vector<ButtonRecord> records;
    std::vector<ButtonAction> actions;
    ColorTransform cxform;  // DefineButtonCxform (version 1 buttons)
    uint16_t soundIds[4] = { 0, 0, 0, 0 };  // DefineButtonSound: over→up, up→over, over→down, down→over
    std::vector<uint8_t> soundInfos[4];     // their SOUNDINFO records
};

}  // namespace player
