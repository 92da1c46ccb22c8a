// avm1-trace: runs the main-timeline scripts of a movie for a number of frames
// and prints its trace() lines. A measuring aid for the script machine alone;
// the full engine's conformance runner replaces it where clips are involved.
#include "player/Avm1Interpreter.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using player::Avm1Code;
using player::Avm1Interpreter;
using player::Avm1Object;

struct FrameScripts {
    std::vector<std::shared_ptr<const Avm1Code>> actions;
    std::vector<std::shared_ptr<const Avm1Code>> inits;
    std::string label;
};

// The root timeline only: frames, labels and their scripts.
class RootHost : public player::Avm1Host {
public:
    std::vector<FrameScripts> frames;
    Avm1Object* root = nullptr;
    Avm1Interpreter* vm = nullptr;
    int current = 0;
    bool playing = true;
    int pendingGoto = -1;

    Avm1Object* level(int n) override { return n == 0 ? root : nullptr; }
    bool isAlive(Avm1Object* o) override { return o == root; }
    int currentFrame(Avm1Object*) override { return current; }
    int totalFrames(Avm1Object*) override { return static_cast<int>(frames.size()); }
    int framesLoaded(Avm1Object*) override { return static_cast<int>(frames.size()); }
    void play(Avm1Object*) override { playing = true; }
    void stop(Avm1Object*) override { playing = false; }
    void gotoFrame(Avm1Object*, int frame, bool play) override
    {
        if (frame < 0)
            frame = 0;
        if (frame >= static_cast<int>(frames.size()))
            frame = static_cast<int>(frames.size()) - 1;
        playing = play;
        if (frame != current) {
            current = frame;
            for (auto& a : frames[static_cast<size_t>(frame)].actions)
                queued.push_back(a);
        }
    }
    int frameOfLabel(Avm1Object*, const std::string& label) override
    {
        for (size_t i = 0; i < frames.size(); ++i)
            if (player::avm1::equalsIgnoreCase(frames[i].label, label))
                return static_cast<int>(i);
        return -1;
    }
    bool gotoLabel(Avm1Object* o, const std::string& label, bool play) override
    {
        int f = frameOfLabel(o, label);
        if (f < 0)
            return false;
        gotoFrame(o, f, play);
        return true;
    }
    void callFrame(Avm1Object*, int frame) override
    {
        if (frame >= 0 && frame < static_cast<int>(frames.size()))
            for (auto& a : frames[static_cast<size_t>(frame)].actions)
                vm->runActions(a, root);
    }
    std::vector<std::shared_ptr<const Avm1Code>> queued;
};

bool readSwf(const std::string& path, std::vector<uint8_t>& out, int& version)
{
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> raw((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (raw.size() < 8)
        return false;
    version = raw[3];
    uint32_t len = raw[4] | (raw[5] << 8) | (raw[6] << 16) | (static_cast<uint32_t>(raw[7]) << 24);
    if (raw[0] == 'F') {
        out = raw;
        return true;
    }
    if (raw[0] != 'C')
        return false;
    out.assign(raw.begin(), raw.begin() + 8);
    out.resize(std::min<uint32_t>(len, 256u << 20));
    uLongf dl = out.size() - 8;
    int r = uncompress(out.data() + 8, &dl, raw.data() + 8, raw.size() - 8);
    if (r != Z_OK && r != Z_BUF_ERROR)
        return false;
    out.resize(8 + dl);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: avm1-trace movie.swf [frames]\n");
        return 2;
    }
    int frames = argc > 2 ? std::atoi(argv[2]) : 1;
    std::vector<uint8_t> swf;
    int version = 0;
    if (!readSwf(argv[1], swf, version)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    size_t pos = 8;
    int nbits = swf.size() > 8 ? swf[8] >> 3 : 0;
    pos += (5 + 4 * static_cast<size_t>(nbits) + 7) / 8 + 4;
    RootHost host;
    host.frames.emplace_back();
    while (pos + 2 <= swf.size()) {
        uint16_t h = swf[pos] | (swf[pos + 1] << 8);
        pos += 2;
        uint32_t code = h >> 6, len = h & 63;
        if (len == 63) {
            if (pos + 4 > swf.size())
                break;
            len = swf[pos] | (swf[pos + 1] << 8) | (swf[pos + 2] << 16) | (static_cast<uint32_t>(swf[pos + 3]) << 24);
            pos += 4;
        }
        if (pos + len > swf.size())
            break;
        auto makeCode = [&](size_t from) {
            auto c = std::make_shared<Avm1Code>();
            c->bytes.assign(swf.begin() + static_cast<long>(from), swf.begin() + static_cast<long>(pos + len));
            c->swfVersion = version;
            return c;
        };
        if (code == 0)
            break;
        if (code == 1)
            host.frames.emplace_back();
        else if (code == 12)
            host.frames.back().actions.push_back(makeCode(pos));
        else if (code == 59 && len >= 2)
            host.frames.back().inits.push_back(makeCode(pos + 2));
        else if (code == 43) {
            std::string label(reinterpret_cast<const char*>(swf.data() + pos), strnlen(reinterpret_cast<const char*>(swf.data() + pos), len));
            host.frames.back().label = label;
        }
        pos += len;
    }
    if (host.frames.size() > 1 && host.frames.back().actions.empty())
        host.frames.pop_back();
    Avm1Interpreter vm(version);
    host.vm = &vm;
    vm.setHost(&host);
    host.root = vm.makeClipObject(player::Avm1Kind::Clip);
    vm.setTraceSink([](const std::string& line) { std::cout << line << "\n"; });
    double clock = 0;
    double frameMs = 1000.0 / 24;
    for (int i = 0; i < frames; ++i) {
        if (i > 0 && host.playing) {
            int next = host.current + 1;
            if (next < static_cast<int>(host.frames.size())) {
                host.current = next;
                for (auto& a : host.frames[static_cast<size_t>(next)].actions)
                    host.queued.push_back(a);
            }
        } else if (i == 0) {
            for (auto& a : host.frames[0].actions)
                host.queued.push_back(a);
        }
        const auto& fr = host.frames[static_cast<size_t>(host.current)];
        for (auto& a : fr.inits)
            vm.runActions(a, host.root);
        while (!host.queued.empty()) {
            auto a = host.queued.front();
            host.queued.erase(host.queued.begin());
            vm.runActions(a, host.root);
        }
        clock += frameMs;
        vm.runTimers(clock);
        vm.collectGarbage();
    }
    return 0;
}
