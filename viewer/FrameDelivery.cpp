#include "viewer/FrameDelivery.h"

#include "viewer/PlayerScheduler.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace viewer {

namespace {

// What the workers and the user-interface thread share. It outlives the
// delivery object: workers may finish frames while the program ends.
struct Pending {
    std::mutex lock;
    std::vector<std::shared_ptr<PlayerSlot>> waiting;  // frames finished since the last delivery
    FrameDelivery* target = nullptr;
    bool asked = false;  // a delivery is on its way (a posted call or the refresh timer)
    unsigned long deliveries = 0;
};

Pending& pending()
{
    static Pending p;
    return p;
}

// Milliseconds between deliveries: the primary screen's refresh (60 Hz when it
// does not say), never faster than 240 Hz nor slower than 30 Hz.
int refreshInterval()
{
    double hz = 60;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->refreshRate() > 1)
            hz = screen->refreshRate();
    }
    return std::clamp(static_cast<int>(std::lround(1000.0 / hz)), 4, 33);
}

}  // namespace

FrameDelivery& FrameDelivery::instance()
{
    // Never deleted: workers may still finish frames while the program ends.
    static FrameDelivery* delivery = new FrameDelivery();
    return *delivery;
}

FrameDelivery::FrameDelivery()
{
    refresh_.setSingleShot(true);
    refresh_.setTimerType(Qt::PreciseTimer);
    refresh_.setInterval(refreshInterval());
    connect(&refresh_, &QTimer::timeout, this, &FrameDelivery::deliver);
    std::lock_guard<std::mutex> guard(pending().lock);
    pending().target = this;
}

FrameDelivery::~FrameDelivery()
{
    std::lock_guard<std::mutex> guard(pending().lock);
    pending().target = nullptr;
}

void FrameDelivery::frameFinished(const std::shared_ptr<PlayerSlot>& slot)
{
    Pending& p = pending();
    std::lock_guard<std::mutex> guard(p.lock);
    p.waiting.push_back(slot);
    if (p.asked || !p.target)
        return;
    p.asked = true;
    QMetaObject::invokeMethod(p.target, &FrameDelivery::deliver, Qt::QueuedConnection);
}

unsigned long FrameDelivery::deliveries()
{
    std::lock_guard<std::mutex> guard(pending().lock);
    return pending().deliveries;
}

void FrameDelivery::deliver()
{
    std::vector<std::shared_ptr<PlayerSlot>> batch;
    {
        Pending& p = pending();
        std::lock_guard<std::mutex> guard(p.lock);
        batch.swap(p.waiting);
        if (batch.empty()) {
            // A refresh without frames: the next frame asks anew.
            p.asked = false;
            return;
        }
        ++p.deliveries;
    }
    // Windows are made and destroyed on this thread, so one that is still named
    // as a slot's receiver here is alive while it is told.
    for (const std::shared_ptr<PlayerSlot>& slot : batch) {
        bool owned = false;
        {
            std::lock_guard<std::mutex> guard(slot->frameLock);
            owned = slot->receiver && slot->frameReady;
        }
        if (owned)
            slot->frameReady();
    }
    // Frames finished from now on wait for the next refresh.
    refresh_.start();
}

}  // namespace viewer
