#pragma once
// Checks a method body as the Flash Player does before it first runs, and
// decodes it into the interpreter's instruction list. Only code reachable
// from the entry and from exception handlers is looked at (protected movies
// put junk after jumps). Stack and scope depths must agree wherever paths
// meet, stay within the body's declared maxima and never go below zero;
// registers, constants and branch targets must exist. A fault is reported
// with the VerifyError number the player uses.

#include <cstdint>
#include <memory>
#include <string>

namespace player {

class Avm2AbcUnit;
class Avm2Method;
struct Avm2Code;

class Avm2Verifier {
public:
    struct Result {
        std::unique_ptr<Avm2Code> code;  // set when the body is sound
        int error = 0;                   // else the VerifyError number
        std::string args[3];             // the error text's %1, %2, %3
    };
    /// Verifies and decodes the body of an ABC method.
    static Result run(const Avm2AbcUnit& unit, const Avm2Method& method);
};

}  // namespace player
