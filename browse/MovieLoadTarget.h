#pragma once
// What the movie list asks of the window above it: play the movie that has
// just been selected in the viewer. The main window implements it, so the
// list never reaches up into the program.

#include <QString>

class MovieLoadTarget {
public:
    virtual ~MovieLoadTarget() = default;
    virtual void LoadMovie(const QString& path) = 0;
};
