#pragma once
// The characters of a clip's static texts, as TextSnapshot reads them.

#include <string>
#include <vector>

namespace player {

class MovieClip;

/// Appends the characters of the static texts directly in `clip`, lowest depth
/// first, a string per line of text.
void collectStaticText(const MovieClip& clip, std::vector<std::u32string>& lines);

}  // namespace player
