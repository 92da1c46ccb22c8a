// The stand-alone player: a copy of this program with a movie appended behind
// it, followed by the marker 56 34 12 FA and the movie's length. It finds the
// movie from the end of its own file, checks it and reports its header facts.

#include "player/HeaderReader.h"
#include "publish/FileByteSource.h"
#include "publish/PlayerTrailer.h"

#include <cstdio>
#include <cstring>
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
    const char* problem = nullptr;
    player::HeaderFacts facts;
    if (movie.size() < 8)
        problem = "the movie is shorter than its 8-byte header";
    else if (std::memcmp(movie.data(), "FWS", 3) != 0 && std::memcmp(movie.data(), "CWS", 3) != 0
        && std::memcmp(movie.data(), "ZWS", 3) != 0)
        problem = "not a Flash movie: it does not start with FWS, CWS or ZWS";
    else if (!player::ReadHeaderFacts(movie.data(), movie.size(), facts))
        problem = "the movie's header is damaged or cut short";
    if (problem) {
        std::fprintf(stderr, "kelvane-player: damaged movie: %s\n", problem);
        return 1;
    }
    std::printf("Movie: %u bytes at offset %llu\n", found.trailer.movieLength,
        static_cast<unsigned long long>(found.trailer.movieOffset));
    std::printf("Signature: %.3s\n", reinterpret_cast<const char*>(movie.data()));
    std::printf("Version: %d\n", facts.version);
    std::printf("Declared length: %u\n", facts.fileLength);
    std::printf("Stage: %d x %d pixels\n", facts.width, facts.height);
    std::printf("Frame rate: %g frames per second\n", facts.frameRateExact);
    std::printf("Frame count: %d\n", facts.frameCount);
    return 0;
}
