#pragma once
// The movie list's player windows. Players are expensive, so the list takes
// them from here for the rows on screen and gives them back when the rows
// leave; the pool grows and shrinks in blocks so that scrolling back and
// forth does not make and destroy windows each time.

#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

#include <vector>

class CFlashWnd;
class QWidget;

class ThumbnailPool {
public:
    /// How many windows are made or destroyed at a time.
    static constexpr int growStep = 20;
    /// Milliseconds after the last window came back before the memory its movies
    /// left is given back to the system (once a scroll has come to rest).
    static constexpr int settleMs = 1000;

    ThumbnailPool();
    ~ThumbnailPool();
    ThumbnailPool(const ThumbnailPool&) = delete;
    ThumbnailPool& operator=(const ThumbnailPool&) = delete;

    /// Remembers where new windows go and makes the first `growStep` of them.
    void Init(const QRect& rect, QWidget* parent);
    /// Makes `n` hidden player windows and appends them.
    void Grow(int n);
    /// Hands out a window, growing the pool first when every one is in use;
    /// nullptr when no window can be had.
    CFlashWnd* Acquire();
    /// Takes a window back: it plays the blank movie, hidden outside the
    /// parent's upper-left corner. False when the window is not the pool's.
    bool Release(CFlashWnd* window);
    /// Destroys every window.
    void DestroyAll();

    int Count() const { return static_cast<int>(windows.size()); }
    int InUseCount() const { return inUseCount; }
    bool Contains(const CFlashWnd* window) const;

    /// The empty movie every released window is given: "Blank.swf" beside the
    /// program, or in ../share/kelvane/ from its folder once installed.
    QString blankMoviePath;
    int inUseCount = 0;
    /// In-use windows first (positions 0 to inUseCount - 1), free ones after.
    std::vector<QPointer<CFlashWnd>> windows;
    QRect windowRect { 0, 0, 100, 100 };
    QPointer<QWidget> parent;

    /// Times the memory was asked back (the workers give it once they caught
    /// up: PlayerScheduler::memoryReturns()), once the windows stopped coming back.
    int memoryReturns = 0;

private:
    CFlashWnd* makeWindow();
    QTimer settled_;
};
