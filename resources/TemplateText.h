#pragma once
// The page and autorun templates as text, and how the tools fill them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace resources {

/// The placeholders of the templates, matched exactly (upper case, brackets included).
inline constexpr char kPlaceholderFileName[] = "<FILENAME>";
inline constexpr char kPlaceholderWidth[] = "<WIDTH>";
inline constexpr char kPlaceholderHeight[] = "<HEIGHT>";
inline constexpr char kPlaceholderBgColor[] = "<BGCOLOR>";
inline constexpr char kPlaceholderImgFile[] = "<IMGFILE>";

/// The HTML resource `id` as single-byte text of exactly its byte count;
/// nothing when it is not embedded.
std::optional<std::string> LoadTemplateText(std::uint16_t id);

/// Replaces every occurrence of `placeholder` in `text` with `value`, left to
/// right; text that a replacement puts in is not searched again.
void ReplacePlaceholder(std::string& text, std::string_view placeholder, std::string_view value);

/// Replaces each placeholder in turn, in the order given.
void FillTemplate(std::string& text, const std::vector<std::pair<std::string, std::string>>& values);

/// Writes the filled text byte for byte (no byte-order mark, no terminator,
/// line breaks as they are), replacing `path` whole. False when it could not.
bool WriteTemplateFile(const std::string& path, const std::string& text);

} // namespace resources
