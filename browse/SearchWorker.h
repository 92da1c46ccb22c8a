#pragma once
// Runs one folder walk of the search on a thread of its own, so that a large
// tree never freezes the windows: the walk can be followed by its running
// count of hits and stopped at any entry.

#include "browse/CFileFinder.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class SearchWorker : public QObject {
    Q_OBJECT
public:
    explicit SearchWorker(QObject* parent = nullptr);
    /// Stops a walk still running and waits for its thread.
    ~SearchWorker() override;

    /// Starts walking `folder` for `pattern`, every sub-folder included, the
    /// hits in path order. A walk still running is stopped first.
    void Start(const std::string& folder, const std::string& pattern);
    /// Stops the walk and waits for its thread; Finished is not emitted for it.
    void Stop();

    bool IsRunning() const { return running_; }
    /// Hits found so far by the current walk.
    int FoundCount() const { return counter_.load(std::memory_order_relaxed); }
    /// The hits of the walk that has finished, in their order; leaves none behind.
    CFileFinder TakeResult();

signals:
    /// The walk has ended on its own; TakeResult has its hits.
    void Finished();

private:
    void OnThreadDone(unsigned walk);

    std::thread thread_;
    std::atomic<std::int32_t> cancel_ { 0 };
    std::atomic<std::int32_t> counter_ { 0 };
    CFileFinder result_;  // written by the thread, read only after it is joined
    unsigned walk_ = 0;   // numbers the walks, so a stopped walk's end is ignored
    bool running_ = false;
};
