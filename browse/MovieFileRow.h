#pragma once
// One movie file of a folder as the movie list shows it: its name, the texts
// of its size and date columns and the keys it sorts by.

#include <string>

struct MovieFileRow {
    std::string name; // the file's name, as the file system spells it
    std::string folderText; // its folder, with a trailing '/'
    std::string sizeText; // "1 KB", "12 KB", "1.25 MB"
    std::string dateText; // empty when the file's time could not be read
    std::string sizeKey; // decimal byte count
    std::string timeKey; // decimal seconds since 1970

    bool operator==(const MovieFileRow&) const = default;
};
