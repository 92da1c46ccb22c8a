#pragma once
// File names from a package shown on a terminal or in a message: whatever
// bytes a name holds, what is shown is one line of printable text.

#include <string>
#include <string_view>

namespace publish {

/// `name` with every byte that a terminal would act on or could not show
/// written as "\xHH" (upper-case hex): bytes below 0x20, 0x7F, the C1 control
/// characters U+0080 to U+009F and every byte that is not part of a valid
/// UTF-8 sequence. A backslash is written "\\", so the result reads back
/// unambiguously; everything else, valid UTF-8 text included, is kept.
std::string PrintableName(std::string_view name);

} // namespace publish
