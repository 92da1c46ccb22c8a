#pragma once
// TextSnapshot: the static text of a clip, read by character position, and
// MovieClip.getTextSnapshot.

namespace player {

class Avm1Interpreter;
class Avm1Object;

/// Installs TextSnapshot and adds getTextSnapshot to the MovieClip prototype.
void avm1InstallTextSnapshot(Avm1Interpreter& vm, Avm1Object* movieClipProto);

}  // namespace player
