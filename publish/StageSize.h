#pragma once
// The stage size a page gives a movie's player: read from the movie's header,
// compressed ("CWS", "ZWS") or not.

#include <string>

namespace publish {

struct StageSize {
    int width = 0;
    int height = 0;

    /// The stage of the movie at `moviePath`. An uncompressed header is read
    /// as the header reader reads it; a compressed one through the reader that
    /// unpacks its first bytes. A header that neither can read gives what the
    /// uncompressed reader was left holding (0 x 0 for a file that is no movie).
    static StageSize Of(const std::string& moviePath);
};

} // namespace publish
