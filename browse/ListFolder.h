#pragma once
// The catalogue: one folder's movie files become rows of the movie list.

#include <cstdint>
#include <string>

class CurrentFolderTarget;
class FolderNode;
class MovieRowList;

/// Lists the movies of the folder `node` names into `view` (none: nothing is
/// inserted and nothing remembered), remembers the folder as "LastDirectory"
/// and tells `explorer` the folder text. Every file whose upper-cased name
/// contains ".SWF" is a movie; hidden files and folders are left out; rows
/// come in the file system's order. False when the folder cannot be opened
/// (the list is emptied, nothing else changes); true otherwise, also for a
/// virtual place (empty list, nothing stored).
bool ListFolder(const FolderNode& node, MovieRowList* view, CurrentFolderTarget* explorer);

/// The size column's text for a byte count: "1 KB" up to 1024 bytes, whole
/// KB up to 1 MB, MB with two decimals above; halves round away from zero.
std::string MovieSizeText(uint32_t bytes);

/// The date column's text: local time as "%m/%d/%Y %H:%M"; empty when the
/// time cannot be shown.
std::string MovieDateText(int64_t secondsSince1970);
