#pragma once
// NetConnection.call and addHeader: Flash Remoting over the host's navigator.

namespace player {

struct Avm1CallArgs;
class Avm1Value;

/// NetConnection.prototype.call(method, responder, args...).
Avm1Value avm1NetConnectionCall(Avm1CallArgs& c);
/// NetConnection.prototype.addHeader(name, mustUnderstand, value).
Avm1Value avm1NetConnectionAddHeader(Avm1CallArgs& c);

}  // namespace player
