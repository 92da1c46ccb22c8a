#include "browse/SearchWorker.h"

#include <utility>

SearchWorker::SearchWorker(QObject* parent)
    : QObject(parent)
{
}

SearchWorker::~SearchWorker()
{
    Stop();
}

void SearchWorker::Start(const std::string& folder, const std::string& pattern)
{
    Stop();
    cancel_.store(0);
    counter_.store(0);
    result_.RemoveAll();
    running_ = true;
    const unsigned walk = ++walk_;
    thread_ = std::thread([this, folder, pattern, walk] {
        CFileFinder finder;
        finder.Find(folder, pattern, true, CFileFinder::OrderPathAscending, false, &cancel_, &counter_);
        result_ = std::move(finder);
        // Back on the windows' thread; dropped unread if this object goes first.
        QMetaObject::invokeMethod(this, [this, walk] { OnThreadDone(walk); }, Qt::QueuedConnection);
    });
}

void SearchWorker::Stop()
{
    cancel_.store(1);
    if (thread_.joinable())
        thread_.join();
    running_ = false;
}

CFileFinder SearchWorker::TakeResult()
{
    CFileFinder taken = std::move(result_);
    result_.RemoveAll();
    return taken;
}

void SearchWorker::OnThreadDone(unsigned walk)
{
    if (walk != walk_ || !running_)
        return;
    if (thread_.joinable())
        thread_.join();
    running_ = false;
    emit Finished();
}
