#include "resources/EmbeddedFiles.h"

#include "resources/EmbeddedTable.h"

namespace resources {

namespace {

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameType(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

} // namespace

std::optional<std::span<const std::uint8_t>> FindEmbeddedFile(std::string_view type, std::uint16_t id)
{
    for (std::size_t i = 0; i < kEmbeddedEntryCount; ++i) {
        const EmbeddedEntry& entry = kEmbeddedEntries[i];
        if (entry.id == id && SameType(entry.type, type))
            return std::span<const std::uint8_t>(
                entry.begin, static_cast<std::size_t>(entry.end - entry.begin));
    }
    return std::nullopt;
}

} // namespace resources
