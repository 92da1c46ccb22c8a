#pragma once
// One shared scheduler that advances and renders every movie player of the
// program on a small pool of worker threads, soonest-due movie first, and hands
// finished frames to the user-interface thread. A player that is hidden, has
// no size or has no movie is not ticked and costs nothing.

#include "player/Player.h"

#include <QImage>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QObject;

namespace viewer {

using Clock = std::chrono::steady_clock;

/// The state one player control shares with the workers.
struct PlayerSlot {
    /// Guards `player` and the fields up to `frameLock`.
    std::mutex lock;
    player::Player player;
    bool loaded = false;
    Clock::time_point lastTick {};
    bool clockRunning = false;
    /// Told (queued, by the method name "OnFrameReady") when a frame is ready;
    /// cleared by the owner before it goes away.
    QObject* receiver = nullptr;
    int renderedWidth = 0, renderedHeight = 0;

    /// What the window looks like now, written by the user-interface thread.
    std::atomic<bool> visible { false };
    std::atomic<int> width { 0 };
    std::atomic<int> height { 0 };
    std::atomic<double> pixelRatio { 1.0 };
    std::atomic<bool> hasMovie { false };

    /// Guards the hand-off of finished frames.
    std::mutex frameLock;
    QImage ready; // newest finished frame not yet taken
    QImage spare; // a buffer given back for reuse
    bool notified = false;

    // Scheduling, guarded by the scheduler.
    Clock::time_point due {};
    bool busy = false;
    bool woken = false;
    bool removed = false;

    bool wantsTicks() const { return hasMovie && visible && width > 0 && height > 0; }
};

class PlayerScheduler {
public:
    /// The one scheduler of the program; its workers start with the first player.
    static PlayerScheduler& instance();
    ~PlayerScheduler();

    void add(const std::shared_ptr<PlayerSlot>& slot);
    /// Takes the slot out; returns once no worker is using it.
    void remove(const std::shared_ptr<PlayerSlot>& slot);
    /// Asks for the slot to be ticked now (a new movie, a new size, input).
    void wake(const std::shared_ptr<PlayerSlot>& slot);

    /// Takes the newest finished frame of `slot`, if any, into `frame`.
    static bool takeFrame(PlayerSlot& slot, QImage& frame);

private:
    PlayerScheduler() = default;
    void startWorkers();
    void workerLoop();
    /// Advances and, when needed, renders one slot; returns when it is next due.
    static Clock::time_point tick(PlayerSlot& slot);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::shared_ptr<PlayerSlot>> slots_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

} // namespace viewer
