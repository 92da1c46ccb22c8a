#pragma once
// What every publishing command does first: it works on the movie selected
// last in the movie list, and says so when there is none.

#include <QString>

class QWidget;

namespace publish {

/// String 61463, shown when a publishing command finds no selected movie.
inline constexpr int IDS_SELECT_MOVIE = 61463;
inline constexpr char kSelectMovieText[] = "Please select a Flash movie.";

/// True when `selectedMoviePath` names a movie; otherwise shows "Please
/// select a Flash movie." with an OK button over `parent` and returns false.
bool CheckMovieSelected(QWidget* parent, const QString& selectedMoviePath);

} // namespace publish
