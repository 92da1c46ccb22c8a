#pragma once
// A script's NetStream: the playing stream behind it, shared with the Video
// objects that show it (they keep showing its last picture after the script
// object is gone).

#include "player/avm1/Avm1Object.h"
#include "player/media/NetStreamPlayback.h"

#include <memory>

namespace player {

class Avm1NetStreamObject : public Avm1Object {
public:
    explicit Avm1NetStreamObject(Avm1Object* proto) : Avm1Object(proto) { }
    Avm1Kind kind() const override { return Avm1Kind::NetStream; }
    bool getSpecial(Avm1Interpreter& vm, const std::string& name, Avm1Value& out) override;

    std::shared_ptr<NetStreamPlayback> playback = std::make_shared<NetStreamPlayback>();
    double bufferTime = 0.1;
};

}  // namespace player
