#pragma once
// LocalConnection between the movies of one player: a receiver connects under
// a name, a sender's send() reaches it after the frame's scripts with copies
// of the arguments (as AMF would carry them), and the sender's onStatus hears
// whether anyone was there. Nothing leaves the player.

namespace player {

class Avm1Interpreter;
struct Avm1CallArgs;
class Avm1Value;

/// Makes the table of connected names (once per machine).
void avm1InstallLocalConnections(Avm1Interpreter& vm);
Avm1Value avm1LocalConnectionConnect(Avm1CallArgs& c);
Avm1Value avm1LocalConnectionSend(Avm1CallArgs& c);
Avm1Value avm1LocalConnectionClose(Avm1CallArgs& c);

}  // namespace player
