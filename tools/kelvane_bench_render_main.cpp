// kelvane-bench-render DIR [--frames N] [--filter SUBSTR]: renders the first N
// frames (default 30) of every movie under DIR, once as a 150 x 150 thumbnail at
// "Medium" and once at stage size at "High", and prints per-frame times (mean,
// median, 95th percentile) and the peak memory of one movie. Each movie runs in
// a child process, one after another, so timings do not disturb each other.
// --always-render draws every frame even when nothing changed (raw drawing cost).

#include "player/display/Movie.h"
#include "player/Player.h"

#include <fstream>
#include <iterator>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Sample {
    double thumb = 0, stage = 0;  // milliseconds per frame
};

// Times (ms) of advancing and drawing every frame, bypassing the unchanged-frame copy.
std::vector<double> runUncached(const std::string& path, int frames, int w, int h, player::Quality q, bool stageSize)
{
    std::vector<double> times;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto def = std::make_shared<player::MovieDef>();
    if (!def->load(bytes.data(), bytes.size()))
        return times;
    player::Movie movie(def);
    movie.setScriptHost(player::makeScriptHost(movie));
    movie.start();
    if (stageSize) {
        w = std::clamp(static_cast<int>((def->stage.xmax - def->stage.xmin) / 20 + 0.5), 1, 2048);
        h = std::clamp(static_cast<int>((def->stage.ymax - def->stage.ymin) / 20 + 0.5), 1, 2048);
    }
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        if (i > 0)
            movie.tick();
        movie.render(px.data(), w, h, w * 4, q);
        auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return times;
}

// Times (ms) of advancing and rendering `frames` frames at w x h.
std::vector<double> run(const std::string& path, int frames, int w, int h, const char* quality, bool stageSize)
{
    std::vector<double> times;
    player::Player p;
    p.setQuality(quality);
    if (!p.load(path))
        return times;
    if (stageSize) {
        player::MovieFacts f = p.facts();
        w = std::clamp(static_cast<int>(f.stageWidth + 0.5), 1, 2048);
        h = std::clamp(static_cast<int>(f.stageHeight + 0.5), 1, 2048);
    }
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        if (i > 0)
            p.stepFrame();
        p.render(px.data(), w, h, w * 4);
        auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return times;
}

double percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5));
    return v[i];
}

double mean(const std::vector<double>& v)
{
    double s = 0;
    for (double x : v)
        s += x;
    return v.empty() ? 0 : s / v.size();
}

}  // namespace

int main(int argc, char** argv)
{
    std::string dir, filter;
    int frames = 30;
    bool verbose = false, uncached = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) {
            std::string v = argv[++i];
            std::from_chars(v.data(), v.data() + v.size(), frames);
        } else if (a == "--always-render") {
            uncached = true;
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a == "--filter" && i + 1 < argc) {
            filter = argv[++i];
        } else if (dir.empty()) {
            dir = a;
        } else {
            std::cerr << "usage: kelvane-bench-render DIR [--frames N] [--filter SUBSTR] [--verbose] [--always-render]\n";
            return 2;
        }
    }
    if (dir.empty()) {
        std::cerr << "usage: kelvane-bench-render DIR [--frames N] [--filter SUBSTR]\n";
        return 2;
    }
    std::vector<std::string> movies;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec)
            break;
        if (it->path().extension() == ".swf" && it->path().string().find(filter) != std::string::npos)
            movies.push_back(it->path().string());
    }
    std::sort(movies.begin(), movies.end());
    std::vector<double> thumb, stage, thumbMovieMeans, stageMovieMeans;
    long peakKb = 0;
    std::string peakMovie;
    int failed = 0;
    for (const std::string& m : movies) {
        int fds[2];
        if (pipe(fds) != 0)
            return 1;
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            alarm(120);
            auto a = uncached ? runUncached(m, frames, 150, 150, player::Quality::Medium, false)
                              : run(m, frames, 150, 150, "Medium", false);
            auto b = uncached ? runUncached(m, frames, 0, 0, player::Quality::High, true)
                              : run(m, frames, 0, 0, "High", true);
            rusage ru {};
            getrusage(RUSAGE_SELF, &ru);
            std::string out = std::to_string(ru.ru_maxrss) + " " + std::to_string(a.size()) + " "
                + std::to_string(b.size());
            for (double x : a)
                out += " " + std::to_string(x);
            for (double x : b)
                out += " " + std::to_string(x);
            out += "\n";
            const char* p = out.data();
            size_t left = out.size();
            while (left > 0) {
                ssize_t n = write(fds[1], p, left);
                if (n <= 0)
                    break;
                p += n;
                left -= static_cast<size_t>(n);
            }
            _exit(0);
        }
        close(fds[1]);
        std::string text;
        char buf[4096];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0)
            text.append(buf, static_cast<size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        long kb = 0;
        size_t na = 0, nb = 0;
        const char* s = text.c_str();
        char* end = nullptr;
        kb = std::strtol(s, &end, 10);
        na = std::strtoul(end, &end, 10);
        nb = std::strtoul(end, &end, 10);
        if (text.empty() || !WIFEXITED(status)) {
            ++failed;
            continue;
        }
        std::vector<double> a, b;
        for (size_t i = 0; i < na; ++i)
            a.push_back(std::strtod(end, &end));
        for (size_t i = 0; i < nb; ++i)
            b.push_back(std::strtod(end, &end));
        thumb.insert(thumb.end(), a.begin(), a.end());
        stage.insert(stage.end(), b.begin(), b.end());
        if (verbose)
            std::printf("%8.3f %8.3f  %s\n", mean(a), mean(b), m.c_str());
        if (!a.empty())
            thumbMovieMeans.push_back(mean(a));
        if (!b.empty())
            stageMovieMeans.push_back(mean(b));
        if (kb > peakKb) {
            peakKb = kb;
            peakMovie = m;
        }
    }
    std::printf("movies: %zu (%d did not finish)\n", movies.size(), failed);
    std::printf("%-22s %8s %8s %8s %8s\n", "per frame (ms)", "mean", "median", "p95", "max");
    std::printf("%-22s %8.3f %8.3f %8.3f %8.3f\n", "150x150 Medium", mean(thumb), percentile(thumb, 0.5),
        percentile(thumb, 0.95), percentile(thumb, 1.0));
    std::printf("%-22s %8.3f %8.3f %8.3f %8.3f\n", "stage size High", mean(stage), percentile(stage, 0.5),
        percentile(stage, 0.95), percentile(stage, 1.0));
    std::printf("movie means: thumbnail p95 %.3f ms, stage p95 %.3f ms\n", percentile(thumbMovieMeans, 0.95),
        percentile(stageMovieMeans, 0.95));
    std::printf("peak memory of one movie process: %.1f MB (%s)\n", peakKb / 1024.0, peakMovie.c_str());
    return 0;
}
