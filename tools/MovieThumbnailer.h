#pragma once
// Draws the picture a file manager shows for a movie: the movie is run for a
// short while and the first frame with real content is kept, so that a blank
// first frame or a preloader's empty stage does not stand for the movie.

#include "tools/PngFile.h"

#include <cstddef>
#include <string>

namespace tools {

class MovieThumbnailer {
public:
    struct Options {
        int size = 256;               // longest side of the picture, in pixels
        double movieSeconds = 3.0;    // movie time looked through at most
        double wallSeconds = 2.0;     // wall time spent looking at most
        double scriptSeconds = 1.0;   // one run of the movie's scripts at most
        size_t scriptBytes = size_t(64) << 20;  // what the movie's scripts may hold
    };

    /// What was drawn: the picture, how many frames the movie had run
    /// before the one it shows (0: the first) and how many were looked at.
    struct Result {
        Image image;
        int frame = -1;
        int framesLooked = 0;
    };

    /// Share of a picture's pixels that clearly differ from its most common
    /// colour: 0 for a single-colour picture.
    static double Coverage(const Image& image);
    /// A frame at least this covered stands for the movie at once; otherwise
    /// the most covered frame of the time looked through is kept.
    static constexpr double kContentCoverage = 0.03;

    /// Reads the movie at `path` (a regular file) and draws its thumbnail.
    /// False, with a one-line reason, when there is no movie to draw.
    static bool Make(const std::string& path, const Options& options, Result& out, std::string& why);
};

}  // namespace tools
