// Runs random texts through the readers of numbers, dates and escapes.
#include "player/avm2/Avm2DateMath.h"
#include "player/avm2/Avm2NumberText.h"
#include "player/avm2/Avm2UriCoding.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    // Odd sizes read a unit a byte, even ones two bytes a unit.
    std::u16string text;
    if (size % 2) {
        text.assign(data, data + size);
    } else {
        for (size_t i = 0; i + 1 < size; i += 2)
            text += static_cast<char16_t>(data[i] << 8 | data[i + 1]);
    }
    using namespace player;
    double n = avm2numbertext::toNumber(text);
    double i = avm2numbertext::parseInt(text, data[0] % 38);
    double f = avm2numbertext::parseFloat(text);
    for (double v : {n, i, f}) {
        avm2numbertext::toString(v);
        avm2numbertext::toRadixString(v, 2 + data[0] % 35);
        avm2numbertext::toFixed(v, data[0] % 21);
        avm2numbertext::toPrecision(v, 1 + data[0] % 21);
        avm2numbertext::toExponential(v, data[0] % 21);
    }
    double t = avm2datemath::parse(text);
    if (!std::isnan(t) && std::fabs(t) > 8.64e15)
        __builtin_trap();
    avm2datemath::toString(t);
    avm2datemath::toUTCString(t);
    avm2uricoding::decodeURI(text);
    avm2uricoding::decodeURIComponent(text);
    avm2uricoding::unescape(text);
    avm2uricoding::encodeURIComponent(text);
    avm2uricoding::escape(text);
    return 0;
}
