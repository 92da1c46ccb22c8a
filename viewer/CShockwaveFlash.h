#pragma once
// The movie player control: one engine player shown as a child window. It
// advances at the movie's frame rate and paints at the window's size; the work
// runs on the shared player scheduler, and each finished frame is shown on the
// user-interface thread.

#include <QImage>
#include <QWidget>

#include "player/Player.h"
#include "viewer/AudioOutput.h"
#include "viewer/ScriptLimits.h"

#include <functional>
#include <memory>

namespace viewer {
struct PlayerSlot;
}

class CShockwaveFlash : public QWidget {
    Q_OBJECT
public:
    explicit CShockwaveFlash(QWidget* parent = nullptr);
    ~CShockwaveFlash() override;

    /// Makes the control a visible child of `parent` filling `rect`, with control
    /// id `id`.
    bool CreateControl(QWidget* parent, const QRect& rect, int id);

    /// Loads and shows the movie at `path`; a movie that cannot be loaded shows
    /// nothing and has 0 frames.
    void SetMovie(const QString& path);
    /// The frame count of the movie just set.
    long GetTotalFrames();
    void Play();
    void Stop();
    /// Shows frame `frame` (0 for the first) and stops there.
    void GotoFrame(long frame);
    /// The frame shown, 0 for the first.
    long CurrentFrame();
    /// Frames the movie has run since it was set (for measuring its pace).
    uint64_t FramesRun() const;
    /// Times the movie moved on to a new frame since it was set; below
    /// FramesRun() when late ticks had to run several frames at once.
    uint64_t FramesReached() const;
    /// "Best", "High", "Medium" or "Low".
    void SetQuality2(const QString& quality);
    /// The quality rendered with: "Low", "Medium", "High" or "Best".
    QString GetQuality2();
    /// Longest a script of this movie may run in one go; past it the movie's
    /// scripts stop for the rest of its run. Kept across movies.
    void SetScriptTimeLimit(double seconds);
    /// Bytes the movie's scripts may hold before they are stopped. Kept across movies.
    void SetScriptMemoryLimit(size_t bytes);
    /// Whether the movie's scripts were stopped for good (too slow or too greedy).
    bool ScriptsStopped() const;
    /// Why, in one line ("" while they run).
    QString StopReason() const;
    /// True while what was asked of the movie has not yet reached it (the
    /// facts above then show what was asked, where they can).
    bool CommandsPending() const;
    /// Named-target forms; "_root" is the main timeline.
    void TGotoFrame(const QString& target, long frame);
    void TPlay(const QString& target);

    /// Makes the movie heard (true) through the program's sound output, or
    /// silent (false, the default: thumbnails never make sound).
    void SetSoundOutput(bool on);
    bool soundOutput() const { return channel_ != nullptr; }
    /// What opens a web page or a new mail that the movie asks for when the user
    /// clicks it; none (the default) opens nothing, as thumbnails must.
    void SetLinkOpener(std::function<void(const QString& url)> opener);

    QString movie() const { return moviePath_; }
    /// True once a rendered frame has been shown.
    bool hasFrame() const { return !frame_.isNull(); }
    /// The frame shown now (device pixels, 32-bit 0xffRRGGBB: QImage::Format_RGB32).
    QImage frame() const { return frame_; }

public slots:
    /// A worker finished a frame for this control.
    void OnFrameReady();
    /// A worker has news for this control (a clicked link).
    void OnNotice();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    /// The movie hears when the control loses the keyboard.
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    struct LinkHost;
    void UpdateViewState();
    void Wake();
    void OpenClickedLinks();
    /// Shows the pointer the movie asks for (the hand over its buttons ...).
    void UpdateCursor();
    /// Runs `command` on the worker before the movie's next frame, if a movie is loaded.
    /// `expectedFrame` (when not negative) is the main timeline frame it shows.
    void Post(std::function<void(player::Player&)> command, int expectedFrame = -1);

    std::shared_ptr<viewer::PlayerSlot> slot_;
    std::shared_ptr<viewer::AudioOutput::Channel> channel_;
    std::shared_ptr<LinkHost> links_;
    std::function<void(const QString&)> linkOpener_;
    QString moviePath_;
    QImage frame_;
    int wheelRest_ = 0;  // eighths of a degree not yet a whole notch
    player::MouseCursor cursor_ = player::MouseCursor::Arrow;  // the pointer shown
    QColor background_ = Qt::white;
    player::Quality quality_ = player::Quality::High;
    double scriptTimeLimit_ = kViewerScriptSeconds;
    size_t scriptMemoryLimit_ = kViewerScriptBytes;
};
