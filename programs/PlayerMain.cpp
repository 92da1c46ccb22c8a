// The stand-alone player: a copy of this program with a movie appended behind
// it, followed by the marker 56 34 12 FA and the movie's length. It finds the
// movie from the end of its own file, checks it and reports its header facts.

#include "programs/MovieFacts.h"
#include "publish/FileByteSource.h"
#include "publish/PlayerTrailer.h"

#include <cstdio>
#include <string>
#include <vector>

int main()
{
    publish::FileByteSource self;
    std::string error;
    if (!self.Open("/proc/self/exe", &error)) {
        std::fprintf(stderr, "kelvane-player: cannot read its own file: %s\n", error.c_str());
        return 1;
    }
    const publish::PlayerTrailerResult found = publish::ReadPlayerTrailer(self);
    if (!found.ok) {
        std::fprintf(stderr, "kelvane-player: %s\n", found.error.c_str());
        return 1;
    }
    std::vector<std::uint8_t> movie(found.trailer.movieLength);
    if (!self.ReadAt(found.trailer.movieOffset, movie.data(), movie.size())) {
        std::fprintf(stderr, "kelvane-player: the appended movie cannot be read\n");
        return 1;
    }
    programs::MovieFacts facts;
    if (!programs::ReadMovieFacts(movie.data(), movie.size(), &facts, &error)) {
        std::fprintf(stderr, "kelvane-player: damaged movie: %s\n", error.c_str());
        return 1;
    }
    std::printf("Movie: %u bytes at offset %llu\n", found.trailer.movieLength,
        static_cast<unsigned long long>(found.trailer.movieOffset));
    std::printf("Signature: %s\n", facts.signature);
    std::printf("Version: %d\n", facts.version);
    std::printf("Declared length: %u\n", facts.declaredLength);
    std::printf("Stage: %d x %d pixels\n", facts.stageWidth, facts.stageHeight);
    std::printf("Frame rate: %g frames per second\n", facts.frameRate);
    std::printf("Frame count: %d\n", facts.frameCount);
    return 0;
}
