#pragma once
// The texts of the Flash Player's run-time errors, by error number.

namespace player {

class Avm2ErrorMessages {
public:
    /// The message of error `id` with its %1, %2 ... places open; nullptr for a number without text.
    static const char* text(int id);
};

}  // namespace player
