#pragma once
// The catalogue: one folder's movie files become rows of the movie list.

#include "browse/MovieFileRow.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

/// True for a movie's file name: ".SWF" anywhere in it, in any case.
bool IsMovieFileName(const std::string& name);

/// Reads the folder `folderText` (ending with '/') entry by entry and hands
/// each movie file to `each` as soon as it is read, in the file system's
/// order, by ListFolder's rules. False when the folder cannot be opened.
bool ForEachMovieFile(const std::string& folderText, const std::function<void(const MovieFileRow&)>& each);

/// The movie files of the folder `folderText`, as ForEachMovieFile gives them.
/// False when the folder cannot be opened (`rows` is then empty).
bool ReadMovieFiles(const std::string& folderText, std::vector<MovieFileRow>& rows);

/// Brings `view` up to what the folder `folderText` holds now, without listing
/// it afresh (MovieRowList::MergeRows): rows of files that are gone go, new
/// files get rows, the rest keep their selection and their players. A folder
/// that can no longer be opened leaves no rows. Nothing is stored.
void RefreshFolder(const std::string& folderText, MovieRowList* view);

/// The size column's text for a byte count: "1 KB" up to 1024 bytes, whole
/// KB up to 1 MB, MB with two decimals above; halves round away from zero.
std::string MovieSizeText(uint32_t bytes);

/// The date column's text: local time as "%m/%d/%Y %H:%M"; empty when the
/// time cannot be shown.
std::string MovieDateText(int64_t secondsSince1970);
