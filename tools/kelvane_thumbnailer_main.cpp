// kelvane-thumbnailer -s SIZE INPUT OUTPUT: the desktop's thumbnailer for Flash
// movies. Writes a PNG picture of INPUT at most SIZE pixels on its longer side,
// showing the first frame of the movie's opening seconds that has content.
// Exit status 0 when the picture was written, 1 when INPUT is no movie that can
// be drawn or OUTPUT cannot be written (no file is left then), 2 for a wrong
// command line.

#include "tools/MovieThumbnailer.h"
#include "tools/PngFile.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

int usage()
{
    std::cerr << "usage: kelvane-thumbnailer -s SIZE INPUT OUTPUT\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    tools::MovieThumbnailer::Options options;
    std::string input, output;
    bool sized = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-s" || a == "--size") {
            if (i + 1 >= argc)
                return usage();
            const std::string v = argv[++i];
            const auto r = std::from_chars(v.data(), v.data() + v.size(), options.size);
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || options.size < 1 || options.size > 4096)
                return usage();
            sized = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return usage();
        } else if (input.empty()) {
            input = a;
        } else if (output.empty()) {
            output = a;
        } else {
            return usage();
        }
    }
    if (!sized || input.empty() || output.empty())
        return usage();

    tools::MovieThumbnailer::Result result;
    std::string why;
    if (!tools::MovieThumbnailer::Make(input, options, result, why)) {
        std::cerr << "kelvane-thumbnailer: " << input << ": " << why << "\n";
        return 1;
    }
    if (!tools::writePng(output, result.image)) {
        std::remove(output.c_str());
        std::cerr << "kelvane-thumbnailer: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
