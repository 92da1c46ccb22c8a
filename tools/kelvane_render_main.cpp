// kelvane-render: runs a movie headless for N frames and writes the last frame
// as a PNG. Exit status 0 when the movie loaded; otherwise a one-line reason.

#include "player/Player.h"
#include "tools/PngFile.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Ends lines with a plain newline, without flushing each one; main flushes once at the end.
struct StdoutTrace : player::PlayerHost {
    void trace(const std::string& line) override { std::cout << line << '\n'; }
};

int usage()
{
    std::cerr << "usage: kelvane-render MOVIE [--frames N] [--size WxH] [--quality Q] [--device-font FAMILY] [-o OUT.png] [--trace]\n";
    return 2;
}

// The number must fill the whole string, so "640 " or an empty string is refused.
bool parseInt(const std::string& s, int& out)
{
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

// Returns 2 for a wrong command line and 1 when the movie cannot be loaded or the picture cannot
// be written.
int main(int argc, char** argv)
{
    std::string movie, out, quality = "High", deviceFont;
    int frames = 1, width = 0, height = 0;
    bool trace = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](std::string& v) {
            if (i + 1 >= argc)
                return false;
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--frames") {
            if (!next(v) || !parseInt(v, frames) || frames < 1)
                return usage();
        } else if (a == "--size") {
            if (!next(v))
                return usage();
            // "640x480" splits at the first x into 640 and 480; "640x" fails because the second
            // part is empty. At the limit of 16384 a side, the buffer is 1 GiB.
            size_t x = v.find('x');
            if (x == std::string::npos || !parseInt(v.substr(0, x), width) || !parseInt(v.substr(x + 1), height)
                || width <= 0 || height <= 0 || width > 16384 || height > 16384)
                return usage();
        } else if (a == "--quality") {
            if (!next(quality))
                return usage();
        } else if (a == "--device-font") {
            if (!next(deviceFont))
                return usage();
        } else if (a == "-o") {
            if (!next(out))
                return usage();
        } else if (a == "--trace") {
            trace = true;
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else if (movie.empty()) {
            movie = a;
        } else {
            return usage();
        }
    }
    if (movie.empty())
        return usage();
    player::Player p;
    StdoutTrace host;
    if (trace)
        p.setHost(&host);
    p.setQuality(quality);
    p.setDeviceFontFamily(deviceFont);
    if (!p.load(movie)) {
        std::cerr << "kelvane-render: cannot load " << movie << ": not a readable movie\n";
        return 1;
    }
    // The count starts at 1 because the loaded movie already stands at its first frame: --frames 1
    // takes no step and --frames 5 takes four.
    for (int f = 1; f < frames; ++f)
        p.stepFrame();
    // Without -o nothing is rendered, but the movie has still run its frames, which is enough for
    // --trace.
    if (!out.empty()) {
        player::MovieFacts facts = p.facts();
        // --size sets both sides above zero, so a width of 0 means it was not given. The stage
        // size is then rounded and each side held within 1 to 8192 on its own, which can change
        // the proportions of a very large stage.
        if (width == 0) {
            width = std::max(1, static_cast<int>(facts.stageWidth + 0.5));
            height = std::max(1, static_cast<int>(facts.stageHeight + 0.5));
            width = std::min(width, 8192);
            height = std::min(height, 8192);
        }
        std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
        p.render(px.data(), width, height, width * 4);
        // PNG stores colours not multiplied by alpha, so the rendered pixels are converted before
        // writing.
        if (!tools::writePng(out, tools::fromPremultiplied(px.data(), width, height, width * 4))) {
            std::cerr << "kelvane-render: cannot write " << out << "\n";
            return 1;
        }
    }
    std::cout.flush();
    return 0;
}
