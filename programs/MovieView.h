#pragma once
// One movie played in a window by the engine: the window drives the movie's
// clock, draws its frames at the window's size and passes mouse and keys on.
// Used by the stand-alone player and by the installer host's screen saver and
// desktop.

#include "player/Player.h"
#include "viewer/AudioOutput.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class MovieView : public QWidget {
    Q_OBJECT
public:
    /// How the stage is fitted into the window.
    enum class Fit {
        ShowAll, // scaled to fit, aspect kept, the movie's background colour around it
        Letterbox, // scaled to fit, aspect kept, the frame colour around it
        NoScale, // at its own size, centred, the frame colour around it
    };

    explicit MovieView(QWidget* parent = nullptr);
    ~MovieView() override;

    /// Loads the movie from its bytes (relative loads resolve in `baseFolder`)
    /// and starts playing it. False when the engine cannot load it.
    bool LoadMovie(const std::vector<std::uint8_t>& bytes, const std::string& baseFolder = {});
    bool LoadFile(const std::string& path);

    /// The stage size in pixels (0 x 0 without a movie).
    QSize StageSize() const;

    void Play();
    void Stop();
    /// Ends the movie for good: it is not advanced again until the next load.
    void Halt();
    bool IsPlaying() const { return player_.isPlaying(); }
    /// Back to the first frame, stopped there.
    void Rewind();
    void SetQuality(player::Quality quality);
    player::Quality Quality() const { return player_.quality(); }

    void SetFit(Fit fit);
    Fit GetFit() const { return fit_; }
    void SetFrameColor(const QColor& color);

    /// Where the stage is drawn in the window (device-independent pixels).
    QRect StageRect() const;
    /// The picture the window shows now, rendered at `size` device pixels.
    QImage RenderImage(const QSize& size);
    /// Device pixels of the last picture drawn.
    QSize DrawnSize() const { return frame_.size(); }

    /// Makes the movie heard through the program's sound output (off by
    /// default; the stand-alone player and the screen saver turn it on).
    void SetSoundOn(bool on);

    /// Whether the window shows the pointer the movie asks for (the hand over
    /// its buttons, the text cursor over text, none when it hid the mouse);
    /// on by default. Off, the window's own cursor stays.
    void SetMovieCursor(bool on);

    /// The engine, for what the window does not offer itself.
    player::Player& Engine() { return player_; }

signals:
    /// fscommand(command, arguments) from the movie.
    void FsCommand(const QString& command, const QString& arguments);
    /// The user clicked something in the movie that opens a web page or a new mail.
    void LinkClicked(const QString& url);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    /// The movie hears when the window loses the keyboard (its focused object loses the focus).
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    /// Tab and Shift+Tab go to the movie (its tab order), not to the window's other widgets.
    bool focusNextPrevChild(bool next) override;

private:
    struct Host : player::PlayerHost {
        MovieView* view = nullptr;
        void fsCommand(const std::string& command, const std::string& arguments) override;
        void openUrl(const std::string& url, const std::string& target) override;
    };

    void Tick();
    void Schedule();
    void Loaded(bool ok);
    /// Says once, on the console, that the movie's scripts were stopped and why.
    void ReportStoppedScripts();
    QPointF ToStage(const QPointF& p) const;
    /// Shows the pointer the movie asks for now.
    void UpdateCursor();

    std::shared_ptr<viewer::AudioOutput::Channel> sound_;  // outlives the player's use of it
    player::Player player_;
    Host host_;
    QTimer timer_;
    QElapsedTimer clock_;
    QImage frame_;
    bool stale_ = true;
    int wheelRest_ = 0;  // eighths of a degree not yet a whole notch
    bool loaded_ = false;
    bool stopReported_ = false;
    bool movieCursor_ = true;
    player::MouseCursor cursor_ = player::MouseCursor::Arrow;  // the pointer shown
    Fit fit_ = Fit::ShowAll;
    QColor frameColor_ = Qt::black;
    QColor background_ = Qt::white;
};
