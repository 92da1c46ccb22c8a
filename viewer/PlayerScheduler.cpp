#include "viewer/PlayerScheduler.h"

#include <QMetaObject>
#include <QObject>

#include <algorithm>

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
    bool newlyStopped = false;
    {
        std::lock_guard<std::mutex> guard(commandLock);
        if (!commands.empty())
            return;
        commandsPending = false;
        totalFrames = loaded ? player->totalFrames() : 0;
        currentFrame = loaded ? player->currentFrame() : 0;
        if (loaded && !scriptsStopped && player->scriptsStopped()) {
            stopReason = player->stopReason();
            scriptsStopped = true;
            newlyStopped = true;
        }
    }
    if (newlyStopped)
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
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned count = std::clamp(cores, 1u, 4u);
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
    changed_.notify_all();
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
    changed_.notify_all();
}

bool PlayerScheduler::takeFrame(PlayerSlot& slot, QImage& frame)
{
    std::lock_guard<std::mutex> guard(slot.frameLock);
    slot.notified = false;
    if (slot.ready.isNull())
        return false;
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
        if (!next) {
            changed_.wait(guard);
            continue;
        }
        if (next->due > Clock::now() && !next->commandsPending) {
            changed_.wait_until(guard, next->due);
            continue;
        }
        next->busy = true;
        next->woken = false;
        guard.unlock();
        const Clock::time_point due = tick(*next);
        guard.lock();
        next->busy = false;
        // A wake that came in while the tick ran asks for another one at once.
        next->due = next->woken ? Clock::now() : due;
        next->woken = false;
        changed_.notify_all();
    }
}

Clock::time_point PlayerScheduler::tick(PlayerSlot& slot)
{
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

    const bool changed = player.advance(elapsed);
    slot.publish();
    const int w = slot.width;
    const int h = slot.height;
    const bool resized = w != slot.renderedWidth || h != slot.renderedHeight;
    bool wanted = false;
    {
        std::lock_guard<std::mutex> frames(slot.frameLock);
        wanted = slot.receiver && slot.frameReady;
    }
    if ((changed || resized || player.needsRender()) && wanted) {
        QImage image;
        {
            std::lock_guard<std::mutex> frames(slot.frameLock);
            if (slot.spare.width() == w && slot.spare.height() == h)
                image = std::move(slot.spare);
            slot.spare = QImage();
        }
        if (image.isNull())
            image = QImage(w, h, QImage::Format_RGBA8888_Premultiplied);
        if (!image.isNull()) {
            player.render(image.bits(), w, h, int(image.bytesPerLine()));
            image.setDevicePixelRatio(slot.pixelRatio);
            slot.renderedWidth = w;
            slot.renderedHeight = h;
            std::lock_guard<std::mutex> frames(slot.frameLock);
            slot.ready = std::move(image);
            if (!slot.notified && slot.receiver && slot.frameReady) {
                slot.notified = true;
                slot.frameReady();
            }
        }
    }
    const double wait = std::clamp(player.timeToNextFrame(), kShortestWait, kLongestWait);
    return now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
}

} // namespace viewer
