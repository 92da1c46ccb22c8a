#pragma once
// The script side of a display object (movie clip, button or text field): its
// display properties and named children come from the host.

#include "player/avm1/Avm1Object.h"

namespace player {

/// A display object as scripts see it.
class Avm1ClipObject : public Avm1Object {
public:
    Avm1ClipObject(Avm1Object* proto, Avm1Kind kind) : Avm1Object(proto), kind_(kind) { }
    Avm1Kind kind() const override { return kind_; }

    /// Display property index of a name such as "_x" (any case), or -1.
    static int propertyIndex(const std::string& name);
    /// The name of a display property index.
    static const char* propertyName(int index);

    bool getSpecial(Avm1Interpreter& vm, const std::string& name, Avm1Value& out) override;
    bool setSpecial(Avm1Interpreter& vm, const std::string& name, const Avm1Value& v) override;
    bool getAfterOwn(Avm1Interpreter& vm, const std::string& name, Avm1Value& out) override;
    void enumerableNames(Avm1Interpreter& vm, std::vector<std::string>& out) override;

    /// Host-defined handle of the display object (cleared when it leaves the stage).
    void* display = nullptr;
    /// Target path when scripts first met the clip (or when it left the stage);
    /// references to a removed clip re-resolve by it.
    std::string lastPath;

private:
    Avm1Kind kind_;
};

}  // namespace player
