#pragma once
// flash.net.FileReference and FileReferenceList: files the user picks in a
// dialog, downloads to a file the user names, and uploads of a picked file.
// Dialogs and transfers belong to the host's Navigator; without one every
// dialog counts as cancelled and nothing leaves the player.

#include "player/avm1/Avm1Object.h"
#include "player/display/Navigator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace player {

class Avm1Interpreter;

class Avm1FileReferenceObject : public Avm1Object {
public:
    Avm1FileReferenceObject(Avm1Object* proto, bool list) : Avm1Object(proto), isList(list) { }
    Avm1Kind kind() const override { return Avm1Kind::Other; }

    const bool isList;
    /// A file was picked (or named for a download): its properties are known.
    bool hasFile = false;
    NavigatorFile file;
    /// A dialog of this object is waiting for the user.
    bool dialogOpen = false;
    std::vector<NavigatorFileFilter> filters;
    /// Bumped by cancel(): answers of earlier transfers are dropped.
    uint32_t generation = 0;
};

void avm1InstallFileReference(Avm1Interpreter& vm);

}  // namespace player
