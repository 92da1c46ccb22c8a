#pragma once
// The item data of one movie row: its sort keys and its live thumbnail window.

#include <string>
#include <string_view>

class CFlashWnd;

class MovieItem {
public:
    /// Sort field numbers.
    enum Field { kName = 0, kSize = 1, kFolder = 2, kTime = 3 };

    /// `sizeKey` and `timeKey` are decimal numbers; `folder` ends with '/'.
    MovieItem(const std::string& name, const std::string& sizeKey, const std::string& folder, const std::string& timeKey);

    /// Field n of the sort keys (empty past the last one).
    std::string_view SortField(int n) const;

    /// Name, size key, folder and time key, each ended by a NUL. The fields
    /// are joined directly, not through a separator character, because Linux
    /// file names may contain any byte but NUL.
    std::string sortKeys;
    /// The row's thumbnail player window; only the movie list sets it.
    CFlashWnd* thumbnail = nullptr;
};
