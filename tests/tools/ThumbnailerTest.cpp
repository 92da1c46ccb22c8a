// The desktop's thumbnailer: which frame stands for a movie, the picture's
// size and aspect, and what the program leaves behind for a movie that cannot
// be drawn. Movies are written here with the project's SWF writer.

#include "tools/ActionAssembler.h"
#include "tools/MovieThumbnailer.h"
#include "tools/PngFile.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using swfwriter::Bytes;
using swfwriter::Rgba;

constexpr Rgba kWhite { 255, 255, 255, 255 };
constexpr Rgba kRed { 220, 30, 40, 255 };
constexpr Rgba kBlue { 20, 60, 200, 255 };
constexpr Rgba kGrey { 128, 128, 128, 255 };

/// A rectangle in stage pixels and its colour.
struct Box {
    int x, y, w, h;
    Rgba colour;
};

/// One list of boxes per frame (empty: nothing on the stage then), on a
/// stage of `width` x `height` pixels. `script` runs on the first frame.
Bytes MovieOf(int width, int height, Rgba background, const std::vector<std::vector<Box>>& frames,
    swfwriter::Compression compression = swfwriter::Compression::None, const Bytes& script = {})
{
    using namespace swfwriter;
    SwfWriter w(8, Rect { 0, width * 20, 0, height * 20 }, 12.0);
    w.setBackground(background);
    int placed = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        for (int depth = 1; depth <= placed; ++depth)
            w.removeObject2(uint16_t(depth));
        placed = 0;
        for (const Box& b : frames[f]) {
            const Rect r { b.x * 20, (b.x + b.w) * 20, b.y * 20, (b.y + b.h) * 20 };
            ShapeBuilder shape;
            shape.rect(r, 1);
            const uint16_t id = w.defineShape(1, r, { FillStyle::solid(b.colour) }, {}, shape);
            TagList::Place place;
            place.depth = uint16_t(++placed);
            place.character = id;
            place.matrix = Matrix {};
            w.placeObject2(place);
        }
        if (f == 0 && !script.empty())
            w.doAction(script);
        w.showFrame();
    }
    w.end();
    return w.finish(compression);
}

class TempFolder {
public:
    TempFolder()
    {
        char name[] = "/tmp/kelvane-thumbnailer-XXXXXX";
        path_ = mkdtemp(name);
    }
    ~TempFolder()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    std::string Write(const std::string& name, const Bytes& bytes) const
    {
        const std::string path = File(name);
        EXPECT_TRUE(swfwriter::writeFile(path, bytes));
        return path;
    }

private:
    std::string path_;
};

/// Runs the thumbnailer program with `args`; its exit status (-1 when it did not end normally).
int RunThumbnailer(const std::vector<std::string>& args)
{
    std::vector<std::string> all { KELVANE_THUMBNAILER };
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

Rgba PixelAt(const tools::Image& image, int x, int y)
{
    const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    return Rgba { p[0], p[1], p[2], p[3] };
}

bool Near(Rgba a, Rgba b)
{
    auto close = [](int u, int v) { return std::abs(u - v) <= 3; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

std::string Show(Rgba c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// The stage's middle half, and a thin bar along its foot (about 1% of the stage).
constexpr Box kMiddle(Rgba c) { return Box { 100, 75, 200, 150, c }; }
constexpr Box kFootBar { 0, 296, 400, 4, kGrey };

TEST(MovieThumbnailer, TheFrameShownIsTheFirstWithContent)
{
    struct Case {
        const char* name;
        std::vector<std::vector<Box>> frames;
        swfwriter::Compression compression;
        int frame;      // frames run before the one shown
        Rgba middle;    // the picture's middle pixel
    };
    const std::vector<Case> cases {
        { "content at once", { { kMiddle(kRed) }, { kMiddle(kBlue) } }, swfwriter::Compression::None, 0, kRed },
        { "blank frames first", { {}, {}, {}, {}, {}, { kMiddle(kRed) }, { kMiddle(kBlue) } },
            swfwriter::Compression::None, 5, kRed },
        { "a preloader's bar first", { { kFootBar }, { kFootBar }, { kFootBar }, { kMiddle(kBlue) } },
            swfwriter::Compression::None, 3, kBlue },
        { "zlib-compressed", { {}, {}, { kMiddle(kRed) } }, swfwriter::Compression::Zlib, 2, kRed },
        { "LZMA-compressed", { {}, { kMiddle(kBlue) } }, swfwriter::Compression::Lzma, 1, kBlue },
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string movie = folder.Write("movie.swf", MovieOf(400, 300, kWhite, c.frames, c.compression));
        tools::MovieThumbnailer::Options options;
        options.size = 128;
        tools::MovieThumbnailer::Result result;
        std::string why;
        ASSERT_TRUE(tools::MovieThumbnailer::Make(movie, options, result, why)) << why;
        EXPECT_EQ(result.frame, c.frame);
        ASSERT_EQ(result.image.width, 128);
        ASSERT_EQ(result.image.height, 96);
        EXPECT_TRUE(Near(PixelAt(result.image, 64, 48), c.middle)) << Show(PixelAt(result.image, 64, 48));
        EXPECT_TRUE(Near(PixelAt(result.image, 2, 2), kWhite)) << Show(PixelAt(result.image, 2, 2));
    }
}

TEST(MovieThumbnailer, WithoutAFrameOfContentTheMostCoveredIsKept)
{
    // A dot, a short bar, a dot: none covers 3% of the stage, the bar most.
    const std::vector<std::vector<Box>> frames { { Box { 10, 10, 4, 4, kRed } }, { Box { 0, 100, 200, 4, kBlue } },
        { Box { 10, 10, 4, 4, kRed } } };
    TempFolder folder;
    const std::string movie = folder.Write("sparse.swf", MovieOf(400, 300, kWhite, frames));
    tools::MovieThumbnailer::Options options;
    options.size = 400;
    tools::MovieThumbnailer::Result result;
    std::string why;
    ASSERT_TRUE(tools::MovieThumbnailer::Make(movie, options, result, why)) << why;
    EXPECT_EQ(result.frame, 1);
    EXPECT_EQ(result.framesLooked, 36) << "three seconds of a 12 fps movie";
    EXPECT_TRUE(Near(PixelAt(result.image, 100, 102), kBlue));
    const double coverage = tools::MovieThumbnailer::Coverage(result.image);
    EXPECT_GT(coverage, 0.005);
    EXPECT_LT(coverage, tools::MovieThumbnailer::kContentCoverage);
}

TEST(MovieThumbnailer, CoverageCountsWhatDiffersFromTheMostCommonColour)
{
    tools::Image image;
    image.width = 10;
    image.height = 10;
    image.rgba.assign(400, 0);
    auto set = [&](int i, Rgba c) {
        image.rgba[size_t(i) * 4] = c.r;
        image.rgba[size_t(i) * 4 + 1] = c.g;
        image.rgba[size_t(i) * 4 + 2] = c.b;
        image.rgba[size_t(i) * 4 + 3] = c.a;
    };
    for (int i = 0; i < 100; ++i)
        set(i, kBlue);
    EXPECT_EQ(tools::MovieThumbnailer::Coverage(image), 0.0);
    // Antialiasing-sized differences are the same colour; a shape is not.
    for (int i = 0; i < 10; ++i)
        set(i, Rgba { 30, 70, 210, 255 });
    for (int i = 10; i < 30; ++i)
        set(i, kRed);
    EXPECT_DOUBLE_EQ(tools::MovieThumbnailer::Coverage(image), 0.2);
}

TEST(Thumbnailer, WritesAPictureOfTheMovieAtTheAskedSize)
{
    struct Case {
        int stageWidth, stageHeight, size;
        int width, height;
    };
    const Case cases[] = {
        { 400, 300, 128, 128, 96 },
        { 300, 400, 128, 96, 128 },
        { 550, 400, 256, 256, 186 },
        { 100, 100, 64, 64, 64 },
        { 1000, 10, 100, 100, 1 },
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stageWidth) + "x" + std::to_string(c.stageHeight) + " at "
            + std::to_string(c.size));
        const Box leftHalf { 0, 0, c.stageWidth / 2, c.stageHeight, kRed };
        const std::string movie
            = folder.Write("m.swf", MovieOf(c.stageWidth, c.stageHeight, kWhite, { {}, { leftHalf } }));
        const std::string out = folder.File("m.png");
        ASSERT_EQ(RunThumbnailer({ "-s", std::to_string(c.size), movie, out }), 0);
        tools::Image image;
        ASSERT_TRUE(tools::readPng(out, image));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_TRUE(Near(PixelAt(image, c.width / 4, c.height / 2), kRed));
        EXPECT_TRUE(Near(PixelAt(image, c.width * 3 / 4, c.height / 2), kWhite));
        fs::remove(out);
    }
}

TEST(Thumbnailer, ASingleColourMovieGivesAPictureOfThatColour)
{
    const Rgba navy { 30, 60, 120, 255 };
    const Rgba green { 20, 160, 60, 255 };
    struct Case {
        const char* name;
        Rgba background;
        std::vector<std::vector<Box>> frames;
        Rgba colour;
    };
    const Case cases[] = {
        { "an empty stage", navy, { {}, {}, {} }, navy },
        { "a shape over the whole stage", kWhite, { { Box { 0, 0, 200, 100, green } } }, green },
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string movie = folder.Write("plain.swf", MovieOf(200, 100, c.background, c.frames));
        const std::string out = folder.File("plain.png");
        ASSERT_EQ(RunThumbnailer({ "-s", "64", movie, out }), 0);
        tools::Image image;
        ASSERT_TRUE(tools::readPng(out, image));
        ASSERT_EQ(image.width, 64);
        ASSERT_EQ(image.height, 32);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                ASSERT_TRUE(Near(PixelAt(image, x, y), c.colour)) << x << "," << y << ": " << Show(PixelAt(image, x, y));
        fs::remove(out);
    }
}

TEST(Thumbnailer, AMovieWhoseScriptNeverEndsStillGetsItsPicture)
{
    swfwriter::ActionAssembler endless;
    endless.label("again").jump("again");
    TempFolder folder;
    const std::string movie
        = folder.Write("endless.swf", MovieOf(400, 300, kWhite, { { kMiddle(kRed) } }, swfwriter::Compression::None,
                                          endless.finish()));
    const std::string out = folder.File("endless.png");
    ASSERT_EQ(RunThumbnailer({ "-s", "128", movie, out }), 0);
    tools::Image image;
    ASSERT_TRUE(tools::readPng(out, image));
    EXPECT_TRUE(Near(PixelAt(image, 64, 48), kRed));
}

TEST(Thumbnailer, WhatCannotBeDrawnGivesExitStatusOneAndNoFile)
{
    TempFolder folder;
    const Bytes good = MovieOf(400, 300, kWhite, { { kMiddle(kRed) } });
    Bytes compressed = MovieOf(400, 300, kWhite, { { kMiddle(kRed) } }, swfwriter::Compression::Zlib);
    // The compressed stream's own header and first bytes are spoilt.
    for (size_t i = 8; i < compressed.size() && i < 24; ++i)
        compressed[i] = uint8_t(0xA5 ^ i);
    Bytes noise(2048);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 131 + 7);
    const Bytes cutHeader(good.begin(), good.begin() + 6);

    std::vector<std::pair<std::string, std::string>> inputs {
        { "noise", folder.Write("noise.swf", noise) },
        { "a cut header", folder.Write("cut.swf", cutHeader) },
        { "a spoilt compressed stream", folder.Write("spoilt.swf", compressed) },
        { "an empty file", folder.Write("empty.swf", {}) },
        { "a stage of no size", folder.Write("nosize.swf", MovieOf(0, 0, kWhite, { {} })) },
        { "a missing file", folder.File("missing.swf") },
        { "a folder", folder.File("") },
    };
    const std::string pipe = folder.File("pipe.swf");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    inputs.push_back({ "a pipe with no writer", pipe });

    for (const auto& [name, input] : inputs) {
        SCOPED_TRACE(name);
        const std::string out = folder.File("out.png");
        EXPECT_EQ(RunThumbnailer({ "-s", "128", input, out }), 1);
        EXPECT_FALSE(fs::exists(out));
    }
    // A picture that cannot be written is no picture either.
    const std::string movie = folder.Write("good.swf", good);
    const std::string nowhere = folder.File("no-such-folder/out.png");
    EXPECT_EQ(RunThumbnailer({ "-s", "128", movie, nowhere }), 1);
    EXPECT_FALSE(fs::exists(nowhere));
}

TEST(Thumbnailer, AWrongCommandLineGivesExitStatusTwo)
{
    TempFolder folder;
    const std::string movie = folder.Write("good.swf", MovieOf(40, 30, kWhite, { { Box { 0, 0, 20, 15, kRed } } }));
    const std::string out = folder.File("out.png");
    const std::vector<std::vector<std::string>> lines {
        {},
        { movie, out },
        { "-s", "0", movie, out },
        { "-s", "12x", movie, out },
        { "-s", "5000", movie, out },
        { "-s", "64", movie },
        { "-s", "64", movie, out, "extra" },
        { "-q", "64", movie, out },
    };
    for (const auto& line : lines) {
        EXPECT_EQ(RunThumbnailer(line), 2);
        EXPECT_FALSE(fs::exists(out));
    }
    EXPECT_EQ(RunThumbnailer({ "-s", "64", movie, out }), 0);
    EXPECT_TRUE(fs::exists(out));
}

}  // namespace
