#pragma once
// Filling the page template: the movie, its stage size, the background colour
// and, on the desktop page, the fallback picture.

#include <optional>
#include <string>

namespace publish {

/// `text` with the characters that would change the page's markup (&, <, >
/// and ") written as entities; everything else, blanks and non-ASCII bytes
/// included, stays as it is.
std::string HtmlEscape(const std::string& text);

/// The page template with "<FILENAME>", "<WIDTH>", "<HEIGHT>", "<BGCOLOR>"
/// (always "FFFFFF") and, when `imgFile` is given, "<IMGFILE>" replaced in
/// that order; the texts are escaped for the page. Nothing when the template
/// is not embedded.
std::optional<std::string> FillPageTemplate(
    const std::string& fileName, int width, int height, const std::optional<std::string>& imgFile);

} // namespace publish
