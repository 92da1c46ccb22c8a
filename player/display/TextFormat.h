#pragma once
// Character and paragraph formatting of a text field, as the TextFormat class
// shows it: every attribute may be unset (a TextFormat asks for no change of it,
// or a range of text mixes several values).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace player {

struct TextFormat {
    enum class Align : uint8_t { Left, Right, Center, Justify };

    std::optional<std::string> font;
    std::optional<int> size;  // points
    std::optional<uint32_t> color;  // 0xRRGGBB
    std::optional<bool> bold, italic, underline;
    std::optional<std::string> url, target;
    std::optional<Align> align;
    std::optional<int> leftMargin, rightMargin, indent, leading, blockIndent;  // pixels
    std::optional<std::vector<int>> tabStops;
    std::optional<bool> bullet, kerning;
    std::optional<double> letterSpacing;
    std::string display = "block";

    /// The attributes `other` sets replace ours.
    void apply(const TextFormat& other);
    /// Keeps only the attributes both formats agree on (a span of mixed text).
    void intersect(const TextFormat& other);

    static const char* alignName(Align a);
    /// "left", "right", "center" or "justify" in any letter case.
    static std::optional<Align> alignFromName(const std::string& name);

    /// The format of a field nobody formatted: Times New Roman 12 black, left aligned.
    static TextFormat defaults();
};

}  // namespace player
