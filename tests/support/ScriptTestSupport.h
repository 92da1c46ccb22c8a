#pragma once
// Shared by the script tests: a host that collects trace output, a temporary
// movie folder, and a one-frame movie made of one script.

#include "player/Player.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace scripttest {

// Short names for the values scripts push.
inline swfwriter::PushValue S(const std::string& s) { return swfwriter::PushValue::str(s); }
inline swfwriter::PushValue N(double d) { return swfwriter::PushValue::num(d); }
inline swfwriter::PushValue B(bool b) { return swfwriter::PushValue::boolean(b); }

struct TraceLines : player::PlayerHost {
    std::vector<std::string> lines;
    void trace(const std::string& l) override { lines.push_back(l); }
};

// A folder of its own under the test's temporary folder, removed at the end.
struct MovieFolder {
    std::string path;
    MovieFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kelvane-movie-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data()))
            path = buf.data();
    }
    ~MovieFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    MovieFolder(const MovieFolder&) = delete;
    MovieFolder& operator=(const MovieFolder&) = delete;
    void write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(path + "/" + name).parent_path());
        std::ofstream out(path + "/" + name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        write(name, std::string(bytes.begin(), bytes.end()));
    }
};

// The action bytes `build` writes.
inline swfwriter::Bytes actions(const std::function<void(swfwriter::ActionAssembler&)>& build)
{
    swfwriter::ActionAssembler a;
    build(a);
    return a.finish();
}

// A script run as one frame's actions.
using Script = std::function<void(swfwriter::ActionAssembler&)>;

// A movie of the given version with one script per frame; `fileAttributes`,
// when given, is the body of its FileAttributes tag.
inline swfwriter::Bytes scriptFrames(int version, const std::vector<Script>& frames,
    const swfwriter::Bytes* fileAttributes = nullptr)
{
    swfwriter::SwfWriter w(version, {0, 2000, 0, 2000}, 12);
    if (fileAttributes)
        w.tag(69, *fileAttributes);
    for (const Script& s : frames) {
        swfwriter::ActionAssembler a;
        s(a);
        w.doAction(a.finish());
        w.showFrame();
    }
    w.end();
    return w.finish();
}

// Plays a movie for `frames` frames (the first counts as one) with `host` as the
// player's host; relative loads resolve from `folder`.
inline void playWith(player::PlayerHost& host, const swfwriter::Bytes& swf, int frames = 1,
    const std::string& folder = {})
{
    player::Player p;
    p.setHost(&host);
    EXPECT_TRUE(p.loadBytes(swf.data(), swf.size(), folder));
    for (int i = 1; i < frames; ++i)
        p.stepFrame();
}

// Plays a movie for `frames` frames; its trace lines.
inline std::vector<std::string> runMovie(const swfwriter::Bytes& swf, int frames = 1, const std::string& folder = {})
{
    TraceLines host;
    playWith(host, swf, frames, folder);
    return host.lines;
}

// Plays a one-frame movie of the given version holding one script for `frames`
// frames (the first counts as one), with `host` as the player's host.
inline void runScriptWith(player::PlayerHost& host, int version, const Script& script, int frames = 1)
{
    playWith(host, scriptFrames(version, {script}), frames);
}

// Runs a one-frame movie of the given version holding one script; its trace lines.
inline std::vector<std::string> runScript(int version, const Script& script)
{
    TraceLines host;
    runScriptWith(host, version, script);
    return host.lines;
}

}  // namespace scripttest
