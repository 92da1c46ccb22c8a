#include "publish/InstallParamsReader.h"

#include <cctype>
#include <charconv>
#include <set>

namespace publish {

namespace {

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int ParseIndex(std::string_view value)
{
    if (value.empty())
        return 0;
    int n = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (error != std::errc() || end != value.data() + value.size() || n < 0)
        return -1;
    return n;
}

} // namespace

InstallSettings ReadInstallSettings(std::string_view text)
{
    if (text.size() > kMaxSettingsLength)
        text = text.substr(0, kMaxSettingsLength);
    InstallSettings out;
    std::set<std::string> seen;
    bool inSection = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trimmed(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            inSection = close != std::string_view::npos && SameName(Trimmed(line.substr(1, close - 1)), "InstallParams");
            continue;
        }
        if (!inSection)
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        static constexpr const char* kKeys[]
            = { "InstallType", "Name", "Author", "Copyright", "Description", "SplashScreenIndex" };
        for (const char* known : kKeys) {
            if (!SameName(key, known) || !seen.insert(known).second)
                continue;
            const std::string v(value);
            if (SameName(key, "InstallType"))
                out.installType = v;
            else if (SameName(key, "Name"))
                out.name = v;
            else if (SameName(key, "Author"))
                out.author = v;
            else if (SameName(key, "Copyright"))
                out.copyright = v;
            else if (SameName(key, "Description"))
                out.description = v;
            else
                out.splashScreenIndex = ParseIndex(value);
        }
    }
    return out;
}

std::string DecodeDescription(std::string_view stored)
{
    std::string out;
    out.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\\' && i + 1 < stored.size() && stored[i + 1] == 'R') {
            out += '\n';
            ++i;
        } else {
            out += stored[i];
        }
    }
    return out;
}

} // namespace publish
