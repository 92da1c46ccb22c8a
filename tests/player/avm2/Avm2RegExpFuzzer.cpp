// Compiles random patterns with random flags and runs them on random texts.
#include "player/avm2/Avm2RegExpEngine.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Bytes to UTF-16: mostly one unit a byte (so that patterns stay readable to
// the fuzzer), with 0xFF escaping the next two bytes into any unit.
std::u16string units(const uint8_t* data, size_t size, size_t limit)
{
    std::u16string out;
    for (size_t i = 0; i < size && out.size() < limit; ++i) {
        if (data[i] == 0xFF && i + 2 < size) {
            out += static_cast<char16_t>(data[i + 1] << 8 | data[i + 2]);
            i += 2;
        } else {
            out += static_cast<char16_t>(data[i]);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // First byte: the flags; then the pattern up to a zero byte, then the text.
    player::Avm2RegExpEngine::Flags flags;
    flags.global = data[0] & 1;
    flags.ignoreCase = data[0] & 2;
    flags.multiline = data[0] & 4;
    flags.dotAll = data[0] & 8;
    flags.extended = data[0] & 16;
    size_t split = 1;
    while (split < size && data[split] != 0)
        ++split;
    std::u16string pattern = units(data + 1, split - 1, 4096);
    std::u16string text = split < size ? units(data + split + 1, size - split - 1, 8192) : std::u16string();
    auto compiled = player::Avm2RegExpEngine::compile(pattern, flags);
    if (!compiled.program)
        return 0;
    const auto& re = *compiled.program;
    // Walk the matches as a global exec loop would, each attempt on a small budget.
    size_t at = 0;
    for (int round = 0; round < 8 && at <= text.size(); ++round) {
        auto m = re.exec(text, at, 20000);
        if (!m.found)
            break;
        for (size_t g = 0; g <= re.groupCount(); ++g) {
            if (m.matched(g) && (m.start(g) > m.end(g) || static_cast<size_t>(m.end(g)) > text.size()))
                __builtin_trap();
        }
        at = static_cast<size_t>(m.end(0)) + (m.end(0) == m.start(0) ? 1 : 0);
    }
    re.matchAt(text, text.size() / 2, 20000);
    return 0;
}
