#pragma once
// Upper and lower case of UTF-16 text as String.toUpperCase/toLowerCase do
// it: one code unit to one, for the scripts' letters of the basic plane.

#include <string>
#include <string_view>

namespace player {

class Avm2CaseMapping {
public:
    static char16_t upper(char16_t c);
    static char16_t lower(char16_t c);
    static std::u16string upper(std::u16string_view s);
    static std::u16string lower(std::u16string_view s);
};

}  // namespace player
