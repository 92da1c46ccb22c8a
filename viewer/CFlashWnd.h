#pragma once
// The movie viewer window: a player control with the transport bar at the
// bottom, the tools bar at the top and the info panel at the left. The viewer
// bar hosts one; the movie list uses more of them as live thumbnails.

#include "viewer/CMovieInfoBar.h"
#include "viewer/ScriptLimits.h"
#include "viewer/CToolsBar.h"
#include "viewer/CTransportBar.h"
#include "viewer/SwfHeader.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

class CFullScreenWnd;
class CShockwaveFlash;
class QLabel;
class QMouseEvent;

class CFlashWnd : public QWidget {
    Q_OBJECT
public:
    /// The edge drawn around the window (the sunken client edge of the viewer
    /// bar, the raised edge of a thumbnail).
    enum class Edge { None, Sunken, Raised };

    explicit CFlashWnd(QWidget* parent = nullptr);
    ~CFlashWnd() override;

    /// Makes the window a child of `parent` at `rect` (hidden until shown) and
    /// its bars and player; false when a bar cannot be made.
    bool Create(QWidget* parent, const QRect& rect);

    /// Loads a movie into a fresh player and fills the info panel; returns 1.
    int Load(const QString& path);
    void SetQuality(const QString& name);
    QString GetMoviePath() const { return moviePath; }
    void ShowInfoPanel(bool show);
    void ShowTransportBar(bool show);
    void ShowToolsBar(bool show);
    void StopMovie();
    void PlayMovie();
    /// Whether this window's movies are heard (the viewer's) or silent (a
    /// thumbnail's, the default); applies to the current and later players.
    void SetSoundOn(bool on);
    /// Longest a script of this window's movies may run in one go (the
    /// thumbnail limit unless the window is the viewer's).
    void SetScriptTimeLimit(double seconds);
    /// Bytes a script of this window's movies may hold (the thumbnail budget
    /// unless the window is the viewer's).
    void SetScriptMemoryLimit(size_t bytes);
    /// Whether the window says so, in a line at its foot, when a movie's
    /// scripts are stopped (the viewer does; a thumbnail keeps its last picture).
    void SetShowsNotices(bool on) { showsNotices_ = on; }
    /// The line shown, empty when none is.
    QString NoticeText() const;

    /// Plays the movie full screen: the player moves, movie and all, into a
    /// window covering the screen until Escape (or EndFullScreen) brings it
    /// back. False when there is no player.
    bool ShowFullScreen();
    void EndFullScreen();
    bool IsFullScreen() const;
    /// The full-screen window, once one was made.
    CFullScreenWnd* FullScreenWindow() const { return fullScreen_; }

    void SetEdge(Edge edge);
    /// Moves the player into the rectangle that the visible bars leave, then
    /// lays out the bars.
    void RecalcLayout();
    /// The rectangle of the client area that the visible bars leave.
    QRect BorderSpaceRect() const;

    /// The size text of a movie of n bytes: "1 KB", "%0.0f KB" or "%0.1f MB".
    static QString SizeText(uint32_t n);

    // Fields, in the window's order.
    CShockwaveFlash* player = nullptr;
    CTransportBar transportBar;
    CToolsBar toolsBar;
    CMovieInfoBar infoBar;
    QString moviePath;
    int timerId = -1;
    bool transportShown = true;
    bool infoShown = true;
    bool hovering = false;
    bool tracking = false;
    bool forwardClicks = true;
    SwfHeader header;

protected:
    /// The window's creation: bars, then the player; -1 on failure.
    int OnCreate();
    void OnCommand(int id);
    void OnHScroll(int code, int position);
    void OnMouseHover();

    bool eventFilter(QObject* watched, QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool soundOn_ = false;
    double scriptSeconds_ = kThumbnailScriptSeconds;
    size_t scriptBytes_ = kThumbnailScriptBytes;
    bool showsNotices_ = false;
    QLabel* notice_ = nullptr;
    void ShowNotice(const QString& text);
    void CreatePlayer(const QRect& rect);
    void FillInfoPanel(const QString& path);
    void LayoutBars();

    /// Passes a mouse event of the player on to the parent, at the same place
    /// in the parent's coordinates, once the player's own handling is over.
    void PostToParent(QEvent::Type type, const QMouseEvent& event);

    QTimer hoverTimer_;
    Edge edge_ = Edge::None;
    CFullScreenWnd* fullScreen_ = nullptr;
    bool pressForwarded_ = false;
};
