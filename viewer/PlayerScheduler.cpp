#include "viewer/PlayerScheduler.h"

#include "platform/FreeMemory.h"
#include "viewer/FrameDelivery.h"

#include <QMetaObject>
#include <QObject>

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#endif

namespace viewer {

namespace {
// Bounds of the wait between two ticks of one movie: at least a millisecond so
// that a movie whose frame is always due cannot starve the others, at most a
// quarter second so that a movie without a usable frame rate still follows input.
constexpr double kShortestWait = 0.001;
constexpr double kLongestWait = 0.25;
// Elapsed time handed to the engine in one tick; a longer pause (a stall, the
// window just shown) is not caught up.
constexpr double kLongestStep = 0.25;
// Workers: one per core the program may run on, at most four (a thumbnail's
// frame takes well under a millisecond; more threads would only wait on each
// other), at least two so that a movie whose script runs to its time limit
// does not hold up the rest.
constexpr unsigned kMostWorkers = 4;
constexpr unsigned kFewestWorkers = 2;

// The cores this process may run on (its affinity, when the system says).
unsigned usableCores()
{
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return unsigned(CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}
}

void PlayerSlot::post(Command command, int expectedFrame)
{
    std::lock_guard<std::mutex> guard(commandLock);
    commands.push_back(std::move(command));
    commandsPending = true;
    if (expectedFrame >= 0)
        currentFrame = expectedFrame;
}

void PlayerSlot::runCommands()
{
    std::vector<Command> batch;
    {
        std::lock_guard<std::mutex> guard(commandLock);
        batch.swap(commands);
    }
    for (Command& command : batch)
        command(*this);
}

void PlayerSlot::publish()
{
    bool newlyStopped = false, cursorChanged = false;
    {
        std::lock_guard<std::mutex> guard(commandLock);
        if (!commands.empty())
            return;
        commandsPending = false;
        totalFrames = loaded ? player->totalFrames() : 0;
        currentFrame = loaded ? player->currentFrame() : 0;
        framesRun = loaded ? player->framesRun() : 0;
        if (loaded && !scriptsStopped && player->scriptsStopped()) {
            stopReason = player->stopReason();
            scriptsStopped = true;
            newlyStopped = true;
        }
        const int shown = loaded ? int(player->cursor()) : 0;
        if (cursor.exchange(shown) != shown)
            cursorChanged = true;
    }
    if (newlyStopped || cursorChanged)
        tellOwner();
}

void PlayerSlot::tellOwner()
{
    std::lock_guard<std::mutex> guard(frameLock);
    if (receiver && notice)
        notice();
}

PlayerScheduler& PlayerScheduler::instance()
{
    static PlayerScheduler scheduler;
    return scheduler;
}

PlayerScheduler::~PlayerScheduler()
{
    {
        // Setting the flag under the mutex keeps a worker from checking it, missing the
        // notification and then sleeping forever, which would hang the join.
        std::lock_guard<std::mutex> guard(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

void PlayerScheduler::startWorkers()
{
    if (!workers_.empty())
        return;
    // Before the workers allocate: their arenas then give large free spaces back.
    platform::FixAllocatorThresholds();
    const unsigned count = std::clamp(usableCores(), kFewestWorkers, kMostWorkers);
    for (unsigned i = 0; i < count; ++i)
        workers_.emplace_back([this] { workerLoop(); });
}

void PlayerScheduler::add(const std::shared_ptr<PlayerSlot>& slot)
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        startWorkers();
        slot->due = Clock::now();
        slots_.push_back(slot);
    }
    changed_.notify_one();
}

void PlayerScheduler::remove(const std::shared_ptr<PlayerSlot>& slot)
{
    std::lock_guard<std::mutex> guard(mutex_);
    slot->removed = true;
    slots_.erase(std::remove(slots_.begin(), slots_.end(), slot), slots_.end());
}

void PlayerScheduler::wake(const std::shared_ptr<PlayerSlot>& slot)
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        slot->due = Clock::now();
        slot->woken = true;
    }
    // Any worker will do: the one watching the clock, or one that sleeps without a time.
    changed_.notify_one();
}

void PlayerScheduler::returnFreeMemoryWhenIdle()
{
    bool now = false;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        now = workers_.empty();  // no movie was ever played: nothing waits
        returnWanted_ = !now;
    }
    if (now) {
        platform::ReturnFreeMemory();
        ++memoryReturns_;
        return;
    }
    changed_.notify_one();
}

int PlayerScheduler::workerCount()
{
    std::lock_guard<std::mutex> guard(mutex_);
    return int(workers_.size());
}

bool PlayerScheduler::takeFrame(PlayerSlot& slot, QImage& frame)
{
    std::lock_guard<std::mutex> guard(slot.frameLock);
    // Cleared even when no image is ready, so the next finished frame queues a new call.
    slot.notified = false;
    if (slot.ready.isNull())
        return false;
    // The image shown until now becomes the buffer for a later render, which saves an allocation.
    if (!frame.isNull())
        slot.spare = std::move(frame);
    frame = std::move(slot.ready);
    slot.ready = QImage();
    return true;
}

void PlayerScheduler::workerLoop()
{
    std::unique_lock<std::mutex> guard(mutex_);
    while (!stopping_) {
        std::shared_ptr<PlayerSlot> next;
        for (const auto& slot : slots_) {
            if (slot->busy || !slot->wantsWork())
                continue;
            if (!next || slot->due < next->due)
                next = slot;
        }
        const Clock::time_point now = Clock::now();
        if (returnWanted_ && std::none_of(slots_.begin(), slots_.end(), [](const auto& slot) {
                return slot->commandsPending.load();
            })) {
            // Every command handed over has run, so every movie let go has been
            // dropped: what they left is given back, once.
            returnWanted_ = false;
            guard.unlock();
            platform::ReturnFreeMemory();
            ++memoryReturns_;
            guard.lock();
            continue;
        }
        if (!next || (next->due > now && !next->commandsPending)) {
            // One worker sleeps until the soonest movie is due; the others until
            // they are called.
            if (next && !clockWatched_) {
                clockWatched_ = true;
                changed_.wait_until(guard, next->due);
                clockWatched_ = false;
            } else {
                ++idle_;
                changed_.wait(guard);
                --idle_;
            }
            continue;
        }
        next->busy = true;
        next->woken = false;
        // Nobody watches the clock while this worker is busy: when another movie
        // comes due before this one is likely done, a sleeping worker takes over.
        if (!clockWatched_ && idle_ > 0) {
            const Clock::time_point done = now + next->lastCost;
            for (const auto& slot : slots_) {
                if (!slot->busy && slot->wantsWork() && slot->due <= done) {
                    changed_.notify_one();
                    break;
                }
            }
        }
        guard.unlock();
        const Clock::time_point due = tick(next);
        const Clock::time_point finished = Clock::now();
        guard.lock();
        next->busy = false;
        next->lastCost = finished - now;
        // A wake that came in while the tick ran asks for another one at once.
        next->due = next->woken ? finished : due;
        next->woken = false;
    }
}

Clock::time_point PlayerScheduler::tick(const std::shared_ptr<PlayerSlot>& slotPtr)
{
    PlayerSlot& slot = *slotPtr;
    std::lock_guard<std::mutex> guard(slot.lock);
    slot.runCommands();
    const Clock::time_point now = Clock::now();
    if (!slot.loaded || !slot.wantsTicks()) {
        slot.clockRunning = false;
        slot.publish();
        return now + std::chrono::milliseconds(250);
    }
    player::Player& player = *slot.player;
    double elapsed = 0;
    if (slot.clockRunning)
        elapsed = std::chrono::duration<double>(now - slot.lastTick).count();
    slot.lastTick = now;
    slot.clockRunning = true;
    elapsed = std::clamp(elapsed, 0.0, kLongestStep);

    const uint64_t framesBefore = player.framesRun();
    const bool changed = player.advance(elapsed);
    if (player.framesRun() != framesBefore)
        ++slot.framesReached;
    slot.publish();
    const int w = slot.width;
    const int h = slot.height;
    const bool resized = w != slot.renderedWidth || h != slot.renderedHeight;
    bool wanted = false;
    {
        std::lock_guard<std::mutex> frames(slot.frameLock);
        wanted = slot.receiver && slot.frameReady;
    }
    // The picture is drawn where it changed, and handed over only when it did.
    if ((changed || resized || player.needsRender()) && wanted && (player.updatePicture(w, h) || resized)) {
        QImage image;
        {
            std::lock_guard<std::mutex> frames(slot.frameLock);
            if (slot.spare.width() == w && slot.spare.height() == h && slot.spare.format() == QImage::Format_RGB32)
                image = std::move(slot.spare);
            slot.spare = QImage();
        }
        // The window system's own pixel layout: shown without a conversion.
        if (image.isNull())
            image = QImage(w, h, QImage::Format_RGB32);
        if (!image.isNull()) {
            player.copyPicture(image.bits(), w, h, int(image.bytesPerLine()), true);
            image.setDevicePixelRatio(slot.pixelRatio);
            slot.renderedWidth = w;
            slot.renderedHeight = h;
            bool deliver = false;
            {
                std::lock_guard<std::mutex> frames(slot.frameLock);
                slot.ready = std::move(image);
                if (!slot.notified && slot.receiver && slot.frameReady) {
                    slot.notified = true;
                    deliver = true;
                }
            }
            if (deliver)
                FrameDelivery::frameFinished(slotPtr);
        }
    }
    const double wait = std::clamp(player.timeToNextFrame(), kShortestWait, kLongestWait);
    return now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
}

}  // namespace viewer
