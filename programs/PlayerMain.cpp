// The stand-alone player: a copy of this program with a movie appended behind
// it, followed by the marker 56 34 12 FA and the movie's length. It finds the
// movie from the end of its own file and plays it in a window.
//
//   kelvane-player            play the appended movie
//   kelvane-player --facts    print the movie's header facts instead

#include "player/swf/HeaderReader.h"
#include "programs/ProgramMessages.h"
#include "programs/StandAlonePlayerWindow.h"
#include "publish/FileByteSource.h"
#include "publish/PlayerTrailer.h"

#include <QApplication>
#include <QFileInfo>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kProgram[] = "kelvane-player";
constexpr char kTitle[] = "Flash Player";

std::string SelfPath()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// Why the movie cannot be played, or nothing when its header is sound.
const char* HeaderProblem(const std::vector<std::uint8_t>& movie, player::HeaderFacts& facts)
{
    if (movie.size() < 8)
        return "the movie is shorter than its 8-byte header";
    if (std::memcmp(movie.data(), "FWS", 3) != 0 && std::memcmp(movie.data(), "CWS", 3) != 0
        && std::memcmp(movie.data(), "ZWS", 3) != 0)
        return "not a Flash movie: it does not start with FWS, CWS or ZWS";
    if (!player::ReadHeaderFacts(movie.data(), movie.size(), facts))
        return "the movie's header is damaged or cut short";
    return nullptr;
}

void PrintFacts(const publish::PlayerTrailer& trailer, const std::vector<std::uint8_t>& movie,
    const player::HeaderFacts& facts)
{
    std::printf("Movie: %u bytes at offset %llu\n", trailer.movieLength,
        static_cast<unsigned long long>(trailer.movieOffset));
    std::printf("Signature: %.3s\n", reinterpret_cast<const char*>(movie.data()));
    std::printf("Version: %d\n", facts.version);
    std::printf("Declared length: %u\n", facts.fileLength);
    std::printf("Stage: %d x %d pixels\n", facts.width, facts.height);
    std::printf("Frame rate: %g frames per second\n", facts.frameRateExact);
    std::printf("Frame count: %d\n", facts.frameCount);
}

} // namespace

int main(int argc, char** argv)
{
    const bool factsOnly = argc == 2 && std::strcmp(argv[1], "--facts") == 0;

    publish::FileByteSource self;
    std::string error;
    if (!self.Open("/proc/self/exe", &error)) {
        ReportFailure(kProgram, kTitle, "cannot read its own file: " + error);
        return 1;
    }
    const publish::PlayerTrailerResult found = publish::ReadPlayerTrailer(self);
    if (!found.ok) {
        ReportFailure(kProgram, kTitle, found.error);
        return 1;
    }
    std::vector<std::uint8_t> movie(found.trailer.movieLength);
    if (!self.ReadAt(found.trailer.movieOffset, movie.data(), movie.size())) {
        ReportFailure(kProgram, kTitle, "the appended movie cannot be read");
        return 1;
    }
    player::HeaderFacts facts;
    if (const char* problem = HeaderProblem(movie, facts)) {
        ReportFailure(kProgram, kTitle, std::string("damaged movie: ") + problem);
        return 1;
    }
    if (factsOnly) {
        PrintFacts(found.trailer, movie, facts);
        return 0;
    }

    QApplication app(argc, argv);
    const std::string path = SelfPath();
    const QFileInfo file(QString::fromLocal8Bit(path.c_str()));
    StandAlonePlayerWindow window;
    window.setWindowTitle(
        file.completeBaseName().isEmpty() ? QString::fromLatin1(kTitle) : file.completeBaseName());
    if (!window.LoadMovie(movie, file.absolutePath().toStdString())) {
        ReportFailure(kProgram, kTitle, "damaged movie: the player cannot load it");
        return 1;
    }
    window.show();
    return app.exec();
}
