// kelvane-conformance: runs every case of a conformance folder through the
// player, each in a child process with a time limit, several at once, and
// prints per-case failures and totals per top folder.

#include "tools/ConformanceCase.h"

#include "tools/OutOfScopeScan.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using tools::CaseResult;

namespace {

constexpr int kSkipExit = 77;  // the conformance folder is absent

struct Job {
    std::string name;
    std::string folder;
    bool knownFailure = false;
    std::string apart;  // what the case needs that the player leaves out, if anything
    bool imageCase = false;
    pid_t pid = -1;
    int pipeFd = -1;
    std::chrono::steady_clock::time_point started;
    std::string output;
    CaseResult result;
};

int usage()
{
    std::cerr << "usage: kelvane-conformance DIR [--jobs N] [--filter SUBSTR] [--list-passing FILE]\n"
                 "                           [--require FILE] [--timeout SECONDS] [--max-frames N] [--verbose]\n"
                 "                           [--images-only] [--save-images DIR]\n";
    return 2;
}

bool parseInt(const std::string& s, int& out)
{
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Child side: run the case and report "<status>\t<detail>" on the pipe.
[[noreturn]] void runChild(const Job& job, int fd, int maxFrames, bool imagesOnly, const std::string& saveImages)
{
    rlimit lim { 3ull << 30, 3ull << 30 };
    setrlimit(RLIMIT_AS, &lim);
    // The reference output was recorded in US Pacific time; dates print in the
    // case's zone, not the zone of whoever runs the cases.
    setenv("TZ", "PST8PDT,M3.2.0,M11.1.0", 1);
    tzset();
    tools::ConformanceCase c;
    CaseResult r;
    if (!c.read(job.folder)) {
        r.status = CaseResult::Skipped;
        r.detail = "no readable test.toml";
    } else {
        c.ignoreTrace = imagesOnly;
        c.saveImagesTo = saveImages;
        r = c.run(maxFrames);
    }
    std::string msg = std::to_string(static_cast<int>(r.status)) + "\t" + r.detail.substr(0, 2000);
    for (char& ch : msg) {
        if (ch == '\n')
            ch = ' ';
    }
    const char* p = msg.data();
    size_t left = msg.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n <= 0)
            break;
        p += n;
        left -= static_cast<size_t>(n);
    }
    close(fd);
    _exit(0);
}

std::string topFolder(const std::string& name)
{
    size_t s = name.find('/');
    return s == std::string::npos ? name : name.substr(0, s);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string dir, filter, listPassing, require, saveImages;
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    int timeout = 30, maxFrames = 0;
    bool verbose = false, imagesOnly = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](std::string& v) {
            if (i + 1 >= argc)
                return false;
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--jobs") {
            if (!next(v) || !parseInt(v, jobs) || jobs < 1)
                return usage();
        } else if (a == "--filter") {
            if (!next(filter))
                return usage();
        } else if (a == "--list-passing") {
            if (!next(listPassing))
                return usage();
        } else if (a == "--require") {
            if (!next(require))
                return usage();
        } else if (a == "--timeout") {
            if (!next(v) || !parseInt(v, timeout) || timeout < 1)
                return usage();
        } else if (a == "--max-frames") {
            if (!next(v) || !parseInt(v, maxFrames) || maxFrames < 0)
                return usage();
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a == "--save-images") {
            if (!next(saveImages))
                return usage();
        } else if (a == "--images-only") {
            imagesOnly = true;
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else if (dir.empty()) {
            dir = a;
        } else {
            return usage();
        }
    }
    if (dir.empty())
        return usage();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        std::cerr << "kelvane-conformance: no conformance folder at " << dir << "\n";
        return kSkipExit;
    }

    std::set<std::string> required;
    if (!require.empty()) {
        std::ifstream in(require);
        if (!in) {
            std::cerr << "kelvane-conformance: cannot read " << require << "\n";
            return 2;
        }
        std::string line;
        while (std::getline(in, line)) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                line.pop_back();
            if (!line.empty() && line[0] != '#')
                required.insert(line);
        }
    }

    std::vector<Job> all;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec)
            break;
        if (it->path().filename() != "test.toml")
            continue;
        Job j;
        j.folder = it->path().parent_path().string();
        j.name = fs::relative(it->path().parent_path(), dir, ec).generic_string();
        if (!filter.empty() && j.name.find(filter) == std::string::npos)
            continue;
        if (!required.empty() && !required.count(j.name))
            continue;
        tools::ConformanceCase c;
        if (c.read(j.folder)) {
            j.knownFailure = c.knownFailure;
            j.imageCase = !c.images.empty();
        }
        {
            std::ifstream swf(fs::path(j.folder) / "test.swf", std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(swf)), std::istreambuf_iterator<char>());
            j.apart = tools::outOfScopeFeature(bytes);
        }
        all.push_back(std::move(j));
    }
    std::sort(all.begin(), all.end(), [](const Job& a, const Job& b) { return a.name < b.name; });

    std::signal(SIGPIPE, SIG_IGN);
    size_t next = 0;
    std::vector<Job*> running;
    while (next < all.size() || !running.empty()) {
        while (next < all.size() && static_cast<int>(running.size()) < jobs) {
            Job& j = all[next++];
            int fds[2];
            if (pipe(fds) != 0) {
                j.result = { CaseResult::Crashed, "cannot create a pipe" };
                continue;
            }
            std::cout.flush();
            pid_t pid = fork();
            if (pid < 0) {
                close(fds[0]);
                close(fds[1]);
                j.result = { CaseResult::Crashed, "cannot start a process" };
                continue;
            }
            if (pid == 0) {
                close(fds[0]);
                runChild(j, fds[1], maxFrames, imagesOnly, saveImages);
            }
            close(fds[1]);
            j.pid = pid;
            j.pipeFd = fds[0];
            j.started = std::chrono::steady_clock::now();
            running.push_back(&j);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (auto it = running.begin(); it != running.end();) {
            Job& j = **it;
            int status = 0;
            pid_t r = waitpid(j.pid, &status, WNOHANG);
            bool done = r == j.pid;
            if (!done) {
                // Drain the pipe so a long message cannot stall the child.
                auto elapsed = std::chrono::steady_clock::now() - j.started;
                if (elapsed > std::chrono::seconds(timeout)) {
                    kill(j.pid, SIGKILL);
                    waitpid(j.pid, &status, 0);
                    close(j.pipeFd);
                    j.result = { CaseResult::TimedOut, "over " + std::to_string(timeout) + " s" };
                    it = running.erase(it);
                    continue;
                }
                ++it;
                continue;
            }
            char buf[4096];
            ssize_t n;
            while ((n = read(j.pipeFd, buf, sizeof buf)) > 0)
                j.output.append(buf, static_cast<size_t>(n));
            close(j.pipeFd);
            if (WIFSIGNALED(status)) {
                j.result = { CaseResult::Crashed, std::string("signal ") + strsignal(WTERMSIG(status)) };
            } else if (j.output.empty()) {
                j.result = { CaseResult::Crashed, "no result (exit " + std::to_string(WEXITSTATUS(status)) + ")" };
            } else {
                size_t tab = j.output.find('\t');
                int st = 0;
                parseInt(j.output.substr(0, tab), st);
                j.result.status = static_cast<CaseResult::Status>(std::clamp(st, 0, 4));
                j.result.detail = tab == std::string::npos ? "" : j.output.substr(tab + 1);
            }
            it = running.erase(it);
        }
    }

    // Report.
    static const char* labels[] = { "PASS", "FAIL", "SKIP", "CRASH", "TIMEOUT" };
    struct Tally {
        int n[5] = { 0, 0, 0, 0, 0 };
        int known = 0, knownPassed = 0;
        int images = 0, imagesPassed = 0;
        int apart = 0, apartPassed = 0;  // cases needing what the player leaves out for now
    };
    std::map<std::string, Tally> per;
    Tally total;
    for (const Job& j : all) {
        if (verbose || j.result.status != CaseResult::Passed)
            std::cout << labels[j.result.status] << (j.knownFailure ? " (known failure) " : " ")
                      << (j.apart.empty() ? "" : "(needs " + j.apart + ") ") << j.name
                      << (j.result.detail.empty() ? "" : ": " + j.result.detail) << "\n";
        for (Tally* t : { &per[topFolder(j.name)], &total }) {
            if (!j.apart.empty()) {
                ++t->apart;
                if (j.result.status == CaseResult::Passed)
                    ++t->apartPassed;
            } else if (j.knownFailure) {
                ++t->known;
                if (j.result.status == CaseResult::Passed)
                    ++t->knownPassed;
            } else {
                ++t->n[j.result.status];
            }
            if (j.imageCase) {
                ++t->images;
                if (j.result.status == CaseResult::Passed)
                    ++t->imagesPassed;
            }
        }
    }
    auto line = [](const std::string& name, const Tally& t) {
        char buf[256];
        int cases = t.n[0] + t.n[1] + t.n[2] + t.n[3] + t.n[4];
        std::snprintf(buf, sizeof buf, "%-16s %6d %6d %6d %6d %6d %8d | %5d/%-5d | %5d/%-5d | %4d/%-4d\n",
            name.c_str(), cases, t.n[0], t.n[1], t.n[2], t.n[3], t.n[4], t.knownPassed, t.known, t.imagesPassed,
            t.images, t.apartPassed, t.apart);
        std::cout << buf;
    };
    std::cout << "\nfolder            cases   pass   fail   skip  crash  timeout | known fail | image cases | apart\n";
    std::cout << "                                                               (passing)  | (passing)   | (passing)\n";
    std::cout << "(apart: cases needing Stage3D, the text layout engine or Pixel Bender, outside the other columns)\n";
    for (const auto& [name, t] : per)
        line(name, t);
    line("TOTAL", total);

    if (!listPassing.empty()) {
        std::ofstream out(listPassing);
        for (const Job& j : all) {
            if (j.result.status == CaseResult::Passed && !j.knownFailure)
                out << j.name << "\n";
        }
        if (!out) {
            std::cerr << "kelvane-conformance: cannot write " << listPassing << "\n";
            return 2;
        }
    }
    if (!required.empty()) {
        std::set<std::string> seen;
        int regressions = 0;
        for (const Job& j : all) {
            seen.insert(j.name);
            if (j.result.status != CaseResult::Passed) {
                std::cout << "REGRESSION " << j.name << "\n";
                ++regressions;
            }
        }
        for (const std::string& n : required) {
            if (!seen.count(n)) {
                std::cout << "REGRESSION " << n << ": case not found\n";
                ++regressions;
            }
        }
        return regressions ? 1 : 0;
    }
    return 0;
}
