#include "browse/ThumbnailPool.h"

#include "viewer/CFlashWnd.h"
#include "viewer/PlayerScheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

ThumbnailPool::ThumbnailPool()
{
    const QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    blankMoviePath = QDir(folder).filePath(QStringLiteral("Blank.swf"));
    // Installed, it lies with the program's shared files (PREFIX/share/kelvane
    // for PREFIX/bin/kelvane).
    const QString installed = QDir::cleanPath(QDir(folder).filePath(QStringLiteral("../share/kelvane/Blank.swf")));
    if (!QFileInfo(blankMoviePath).isFile() && QFileInfo(installed).isFile())
        blankMoviePath = installed;
    // Each window given back drops a movie (on the worker that played it, once
    // it has run the commands that replace it): the holes they leave in the
    // allocator's arenas are returned when scrolling stops and the workers have
    // caught up, so that scrolling to and fro does not make the program grow.
    settled_.setSingleShot(true);
    settled_.setInterval(settleMs);
    QObject::connect(&settled_, &QTimer::timeout, [this] {
        viewer::PlayerScheduler::instance().returnFreeMemoryWhenIdle();
        ++memoryReturns;
    });
}

ThumbnailPool::~ThumbnailPool()
{
    DestroyAll();
}

void ThumbnailPool::Init(const QRect& rect, QWidget* parentWindow)
{
    windowRect = rect;
    parent = parentWindow;
    Grow(growStep);
}

CFlashWnd* ThumbnailPool::makeWindow()
{
    auto* window = new CFlashWnd;
    window->hide();
    if (!window->Create(parent, windowRect)) {
        delete window;
        return nullptr;
    }
    window->hide();
    return window;
}

void ThumbnailPool::Grow(int n)
{
    // A window that cannot be made is skipped, so the pool may gain fewer than n.
    for (int i = 0; i < n; ++i) {
        if (CFlashWnd* window = makeWindow())
            windows.emplace_back(window);
    }
}

CFlashWnd* ThumbnailPool::Acquire()
{
    if (inUseCount >= Count())
        Grow(growStep);
    if (inUseCount >= Count())
        return nullptr; // no window could be made
    CFlashWnd* window = windows.back();
    if (!window)
        return nullptr; // destroyed behind the pool's back (its parent went first)
    windows.pop_back();
    windows.insert(windows.begin(), window);
    ++inUseCount;
    return window;
}

bool ThumbnailPool::Release(CFlashWnd* window)
{
    // Shrink only when the pool is large and mostly idle, so that a scroll
    // back does not have to make the windows again at once.
    if (Count() > 2 * growStep && double(inUseCount) / double(Count()) < 0.3) {
        for (int i = 0; i < growStep; ++i) {
            if (CFlashWnd* spare = windows.back())
                spare->deleteLater();
            windows.pop_back();
        }
    }
    if (!window)
        return false;
    window->Load(blankMoviePath);
    const auto it = std::find(windows.begin(), windows.end(), window);
    if (it == windows.end())
        return false;
    window->move(-window->width(), -window->height());
    windows.erase(it);
    windows.emplace_back(window);
    window->hide();
    --inUseCount;
    settled_.start();
    return true;
}

void ThumbnailPool::DestroyAll()
{
    // A QPointer reads null once its window has died with the parent, and deleting null does
    // nothing.
    for (QPointer<CFlashWnd>& window : windows)
        delete window.data();
    windows.clear();
    inUseCount = 0;
}

bool ThumbnailPool::Contains(const CFlashWnd* window) const
{
    return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}
