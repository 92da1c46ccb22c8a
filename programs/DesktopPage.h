#pragma once
// The movie a desktop page plays: the page's "movie" parameter, a path
// relative to the page. Pages come from outside; the movie they name is
// accepted only inside the page's folder.

#include <optional>
#include <string>
#include <string_view>

/// Longest page read.
inline constexpr std::size_t kMaxDesktopPageLength = 1024 * 1024;

/// The value of the page's `<param name="movie" value="...">`, entities
/// decoded; nothing when the page has none.
std::optional<std::string> PageMovieValue(std::string_view page);

/// The movie's path for a page at `pagePath` naming `value`: the parts of the
/// value (separated by '/' or '\') joined to the page's folder. Nothing for a
/// value that would leave that folder (a ".." part) or names no file.
std::optional<std::string> ResolvePageMovie(const std::string& pagePath, const std::string& value);

/// Reads the page and gives its movie's path, or a message in `error`.
std::optional<std::string> DesktopMoviePath(const std::string& pagePath, std::string* error);
