#include "browse/MovieItem.h"

MovieItem::MovieItem(const std::string& name, const std::string& sizeKey, const std::string& folder, const std::string& timeKey)
{
    sortKeys.reserve(name.size() + sizeKey.size() + folder.size() + timeKey.size() + 4);
    for (const std::string* field : {&name, &sizeKey, &folder, &timeKey}) {
        sortKeys += *field;
        sortKeys.push_back('\0');
    }
}

std::string_view MovieItem::SortField(int n) const
{
    std::string_view rest(sortKeys);
    for (int i = 0; i < n; ++i) {
        const std::string_view::size_type end = rest.find('\0');
        if (end == std::string_view::npos)
            return {};
        rest.remove_prefix(end + 1);
    }
    return rest.substr(0, rest.find('\0'));
}
