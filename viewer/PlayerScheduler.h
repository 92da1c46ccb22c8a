#pragma once
// One shared scheduler that advances and renders every movie player of the
// program on a small pool of worker threads, soonest-due movie first, and hands
// finished frames to the user-interface thread (through FrameDelivery, once per
// display refresh). A player that is hidden, has no size or has no movie is not
// ticked and costs nothing; a frame whose picture did not change is neither
// drawn nor handed over. Idle workers sleep: one of them until the soonest
// movie is due, the others until there is more work than one can do.

#include "player/Player.h"

#include <QImage>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QObject;

namespace viewer {

using Clock = std::chrono::steady_clock;

/// The state one player control shares with the workers.
///
/// The user-interface thread never waits on a movie: it never takes `lock`
/// (which a worker holds for as long as a frame's scripts run). What it asks of
/// the player goes in as commands that the worker runs before its next frame;
/// what it wants to know comes out as the published facts below.
struct PlayerSlot {
    using Command = std::function<void(PlayerSlot&)>;

    /// Held by a worker while it runs the player; only workers take it.
    std::mutex lock;
    std::shared_ptr<player::Player> player = std::make_shared<player::Player>();
    bool loaded = false;
    Clock::time_point lastTick {};
    bool clockRunning = false;
    int renderedWidth = 0, renderedHeight = 0;
    /// Owned here so that a worker may still use them after the window went.
    std::shared_ptr<player::PlayerHost> host;
    std::shared_ptr<player::AudioSink> sound;

    /// Hands a command to the worker (any thread); the caller wakes the slot.
    /// `expectedFrame` (when not negative) is published with it: the frame the
    /// command will show.
    void post(Command command, int expectedFrame = -1);
    /// Runs the commands handed over so far; a worker calls it with `lock` held.
    void runCommands();
    /// Publishes the player's frame facts unless commands are still on their way
    /// (their own effect is published when they have run). Worker, `lock` held.
    void publish();

    std::mutex commandLock;
    std::vector<Command> commands;
    /// The movie set last, until its command starts it (guarded by `commandLock`).
    std::shared_ptr<player::Player> incoming;
    std::atomic<bool> commandsPending { false };

    /// Published by the worker (and ahead of time by the commands' sender).
    std::atomic<int> totalFrames { 0 };
    std::atomic<int> currentFrame { 0 };
    /// Frames the movie has run (for measuring how well it keeps its rate).
    std::atomic<uint64_t> framesRun { 0 };
    /// Ticks that brought the movie to a new frame since it was set: the frames
    /// a viewer saw arrive (a late tick that catches up on several counts once),
    /// for measuring whether the workers keep each movie at its rate.
    std::atomic<uint64_t> framesReached { 0 };
    /// Scripts stopped for good (too slow, too much memory, a fault), and why
    /// (guarded by `commandLock`).
    std::atomic<bool> scriptsStopped { false };
    std::string stopReason;
    /// The pointer the movie shows where the mouse is (a player::MouseCursor);
    /// the owner hears of each change.
    std::atomic<int> cursor { 0 };

    /// What the window looks like now, written by the user-interface thread.
    std::atomic<bool> visible { false };
    std::atomic<int> width { 0 };
    std::atomic<int> height { 0 };
    std::atomic<double> pixelRatio { 1.0 };
    std::atomic<bool> hasMovie { false };

    /// Guards the hand-off of finished frames and the callbacks below.
    std::mutex frameLock;
    QImage ready; // newest finished frame not yet taken (32-bit 0xffRRGGBB pixels)
    QImage spare; // a buffer given back for reuse
    bool notified = false;  // the frame in `ready` waits for a delivery
    /// Told through the callbacks, on its own thread; cleared by the owner
    /// (under `frameLock`) before it goes away.
    QObject* receiver = nullptr;
    /// A frame is ready: called on the user-interface thread by the frame
    /// delivery (no lock held) while `receiver` is set.
    std::function<void()> frameReady;
    /// Something the owner should look at (a clicked link, scripts stopped); as frameReady.
    std::function<void()> notice;
    /// Calls `notice` if the owner is still there (any thread).
    void tellOwner();

    // Scheduling, guarded by the scheduler.
    Clock::time_point due {};
    Clock::duration lastCost {};  // how long its last tick took
    bool busy = false;
    bool woken = false;
    bool removed = false;

    bool wantsTicks() const { return hasMovie && visible && width > 0 && height > 0; }
    bool wantsWork() const { return commandsPending || wantsTicks(); }
};

class PlayerScheduler {
public:
    /// The one scheduler of the program; its workers start with the first player.
    static PlayerScheduler& instance();
    ~PlayerScheduler();

    void add(const std::shared_ptr<PlayerSlot>& slot);
    /// Takes the slot out at once; a worker still running it lets go when its
    /// frame ends (the slot lives on until then).
    void remove(const std::shared_ptr<PlayerSlot>& slot);
    /// Asks for the slot to be ticked now (a new movie, a new size, input).
    void wake(const std::shared_ptr<PlayerSlot>& slot);

    /// Takes the newest finished frame of `slot`, if any, into `frame`.
    static bool takeFrame(PlayerSlot& slot, QImage& frame);

    /// Gives the memory that departed movies left back to the system once the
    /// workers have run every command handed to them so far (players are
    /// replaced and dropped by those commands, on the workers, some time after
    /// their windows let them go). Any thread; returns at once.
    void returnFreeMemoryWhenIdle();
    /// Times the memory was given back that way.
    int memoryReturns() const { return memoryReturns_; }
    /// Worker threads running (at most four, no more than the cores the
    /// program may run on; 0 before the first player).
    int workerCount();

private:
    PlayerScheduler() = default;
    void startWorkers();
    void workerLoop();
    /// Advances and, when needed, renders one slot; returns when it is next due.
    static Clock::time_point tick(const std::shared_ptr<PlayerSlot>& slot);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::shared_ptr<PlayerSlot>> slots_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
    bool clockWatched_ = false;  // a worker sleeps until the soonest movie is due
    int idle_ = 0;               // workers sleeping without a time
    bool returnWanted_ = false;  // memory to give back when no command waits
    std::atomic<int> memoryReturns_ { 0 };
};

} // namespace viewer
