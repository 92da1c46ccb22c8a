// Whatever fails inside the engine stays inside it: the Player entry points
// turn a fault into a stopped movie with a reason, and the program goes on.

#include "player/Player.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using swfwriter::Bytes;

/// A host whose trace output fails the way a broken piece inside the player would.
struct FailingHost : player::PlayerHost {
    enum class How { Runtime, Memory, Other } how = How::Runtime;
    int traces = 0;
    void trace(const std::string&) override
    {
        ++traces;
        switch (how) {
        case How::Runtime:
            throw std::runtime_error("trace output broke");
        case How::Memory:
            throw std::bad_alloc();
        case How::Other:
            throw 42;
        }
    }
};

/// Three frames, each tracing; a green stage.
Bytes TracingMovie()
{
    using namespace swfwriter;
    SwfWriter w(8, Rect { 0, 40 * 20, 0, 30 * 20 }, 12.0);
    w.setBackground(Rgba { 0, 200, 0, 255 });
    for (int i = 0; i < 3; ++i) {
        w.doAction(ActionAssembler().trace("frame " + std::to_string(i)).finish());
        w.showFrame();
    }
    w.end();
    return w.finish();
}

TEST(PlayerGuard, AFaultInsideTheEngineStopsTheMovieWithAReason)
{
    struct Case {
        FailingHost::How how;
        const char* reason;
    };
    const Case cases[] = {
        { FailingHost::How::Runtime, "the movie was stopped: trace output broke" },
        { FailingHost::How::Memory, "the movie was stopped: it ran out of memory" },
        { FailingHost::How::Other, "the movie was stopped by a fault inside the player" },
    };
    const Bytes movie = TracingMovie();
    for (const Case& c : cases) {
        FailingHost host;
        host.how = c.how;
        player::Player p;
        p.setHost(&host);
        // The first frame's trace fails inside load: the movie is there, stopped.
        ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
        EXPECT_EQ(host.traces, 1);
        EXPECT_TRUE(p.scriptsStopped());
        EXPECT_TRUE(p.halted());
        EXPECT_EQ(p.stopReason(), c.reason);
        // Nothing more runs in it, and every entry is safe to call.
        EXPECT_FALSE(p.advance(1.0));
        p.stepFrame();
        p.gotoFrame(2);
        p.tPlay("_root");
        p.mouseDown(1, 1);
        p.keyDown(65, 'a');
        EXPECT_EQ(host.traces, 1);
        std::vector<uint8_t> pixels(40 * 30 * 4, 0);
        p.render(pixels.data(), 40, 30, 40 * 4);
        EXPECT_EQ(pixels[1], 200);  // the stage still shows
        EXPECT_EQ(pixels[3], 255);
    }
}

TEST(PlayerGuard, AFaultInALaterFrameKeepsTheMoviesPicture)
{
    FailingHost host;
    player::Player p;
    const Bytes movie = TracingMovie();
    ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));  // no host yet: the trace goes nowhere
    EXPECT_FALSE(p.scriptsStopped());
    EXPECT_EQ(p.stopReason(), "");
    p.setHost(&host);
    p.stepFrame();
    EXPECT_TRUE(p.scriptsStopped());
    EXPECT_EQ(p.currentFrame(), 1);
    p.stepFrame();
    EXPECT_EQ(p.currentFrame(), 1);  // the movie stays where it stopped
    // A new load starts afresh.
    p.setHost(nullptr);
    ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
    EXPECT_FALSE(p.scriptsStopped());
    EXPECT_EQ(p.stopReason(), "");
    p.stepFrame();
    EXPECT_EQ(p.currentFrame(), 1);
}

}  // namespace
