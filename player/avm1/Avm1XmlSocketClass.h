#pragma once
// XMLSocket: a movie's text connection to a peer, messages ended by a zero byte.

#include "player/avm1/Avm1Object.h"
#include "player/display/Navigator.h"

#include <memory>
#include <string>

namespace player {

class Avm1Interpreter;

class Avm1XmlSocketObject : public Avm1Object {
public:
    explicit Avm1XmlSocketObject(Avm1Object* proto) : Avm1Object(proto) { }
    Avm1Kind kind() const override { return Avm1Kind::Other; }

    std::unique_ptr<NavigatorSocket> socket;
    std::string incoming;  // bytes of a message whose end has not come yet
};

void avm1InstallXmlSocket(Avm1Interpreter& vm);
/// Hands a socket's news to its script (onConnect, onData, onClose); false once
/// the connection is over and the socket needs no more looks.
bool avm1PollXmlSocket(Avm1Interpreter& vm, Avm1Object* socket);

}  // namespace player
