#include "programs/DesktopPage.h"

#include "platform/DurableFile.h"
#include "publish/PathParts.h"

#include <cctype>
#include <cstring>

namespace {

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string DecodeEntities(std::string_view text)
{
    static constexpr std::pair<const char*, char> kEntities[]
        = { { "&amp;", '&' }, { "&lt;", '<' }, { "&gt;", '>' }, { "&quot;", '"' }, { "&#39;", '\'' } };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool decoded = false;
        if (text[i] == '&') {
            for (const auto& [entity, c] : kEntities) {
                const std::size_t n = std::strlen(entity);
                if (text.substr(i, n) == entity) {
                    out += c;
                    i += n - 1;
                    decoded = true;
                    break;
                }
            }
        }
        if (!decoded)
            out += text[i];
    }
    return out;
}

} // namespace

std::optional<std::string> PageMovieValue(std::string_view page)
{
    const std::string lower = Lower(page);
    std::size_t at = 0;
    while ((at = lower.find("<param", at)) != std::string::npos) {
        const std::size_t end = lower.find('>', at);
        if (end == std::string::npos)
            return std::nullopt;
        const std::string_view tag(lower.data() + at, end - at);
        if (tag.find("name=\"movie\"") != std::string_view::npos) {
            const std::size_t value = tag.find("value=\"");
            if (value == std::string_view::npos)
                return std::nullopt;
            const std::size_t from = at + value + 7;
            const std::size_t to = lower.find('"', from);
            if (to == std::string::npos || to > end)
                return std::nullopt;
            return DecodeEntities(page.substr(from, to - from));
        }
        at = end;
    }
    return std::nullopt;
}

std::optional<std::string> ResolvePageMovie(const std::string& pagePath, const std::string& value)
{
    std::string relative;
    std::size_t at = 0;
    while (at <= value.size()) {
        std::size_t end = value.find_first_of("/\\", at);
        if (end == std::string::npos)
            end = value.size();
        const std::string part = value.substr(at, end - at);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".") {
            if (part.find('\0') != std::string::npos)
                return std::nullopt;
            relative += (relative.empty() ? "" : "/") + part;
        }
        at = end + 1;
    }
    if (relative.empty())
        return std::nullopt;
    std::string folder = publish::FolderOf(pagePath);
    if (folder.empty())
        folder = "./";
    return folder + relative;
}

std::optional<std::string> DesktopMoviePath(const std::string& pagePath, std::string* error)
{
    std::string page;
    const int read = platform::ReadWholeFile(pagePath, page, kMaxDesktopPageLength);
    if (read != 0) {
        if (error)
            *error = "cannot read the desktop page \"" + pagePath + "\": " + std::strerror(read);
        return std::nullopt;
    }
    const std::optional<std::string> value = PageMovieValue(page);
    if (!value) {
        if (error)
            *error = "the desktop page \"" + pagePath + "\" names no movie";
        return std::nullopt;
    }
    std::optional<std::string> movie = ResolvePageMovie(pagePath, *value);
    if (!movie && error)
        *error = "the desktop page's movie \"" + *value + "\" lies outside the page's folder";
    return movie;
}
