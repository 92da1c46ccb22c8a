#include "programs/MovieView.h"

#include "controls/FlashKeys.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
/// What the scripts of the one movie a program plays may hold.
constexpr size_t kStandAloneScriptBytes = size_t(1) << 30;
}  // namespace

void MovieView::Host::fsCommand(const std::string& command, const std::string& arguments)
{
    if (view)
        emit view->FsCommand(QString::fromStdString(command), QString::fromStdString(arguments));
}

void MovieView::Host::openUrl(const std::string& url, const std::string&)
{
    if (view)
        emit view->LinkClicked(QString::fromStdString(url));
}

MovieView::MovieView(QWidget* parent)
    : QWidget(parent)
{
    host_.view = this;
    player_.setHost(&host_);
    player_.setScriptMemoryLimit(kStandAloneScriptBytes);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &MovieView::Tick);
}

MovieView::~MovieView()
{
    player_.setHost(nullptr);
    player_.setAudioSink(nullptr);
}

void MovieView::SetSoundOn(bool on)
{
    if (on == (sound_ != nullptr))
        return;
    auto channel = on ? viewer::AudioOutput::instance().openChannel() : nullptr;
    player_.setAudioSink(channel.get());
    sound_ = std::move(channel);
}

bool MovieView::LoadMovie(const std::vector<std::uint8_t>& bytes, const std::string& baseFolder)
{
    const bool ok = !bytes.empty() && player_.loadBytes(bytes.data(), bytes.size(), baseFolder);
    Loaded(ok);
    return ok;
}

bool MovieView::LoadFile(const std::string& path)
{
    const bool ok = player_.load(path);
    Loaded(ok);
    return ok;
}

void MovieView::Loaded(bool ok)
{
    loaded_ = ok;
    stopReported_ = false;
    const std::uint32_t rgb = player_.backgroundColor();
    background_ = ok ? QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF) : QColor(Qt::white);
    if (ok)
        player_.play();
    stale_ = true;
    clock_.restart();
    UpdateCursor();
    Schedule();
    update();
}

QSize MovieView::StageSize() const
{
    if (!loaded_)
        return {};
    const player::MovieFacts facts = player_.facts();
    return { int(std::lround(facts.stageWidth)), int(std::lround(facts.stageHeight)) };
}

void MovieView::Play()
{
    player_.play();
    Schedule();
}

void MovieView::Stop()
{
    player_.stop();
}

void MovieView::Halt()
{
    player_.halt();
    timer_.stop();
}

void MovieView::Rewind()
{
    if (loaded_)
        player_.gotoFrame(0);
    stale_ = true;
    update();
}

void MovieView::SetQuality(player::Quality quality)
{
    player_.setQuality(quality);
    stale_ = true;
    update();
}

void MovieView::SetFit(Fit fit)
{
    fit_ = fit;
    stale_ = true;
    update();
}

void MovieView::SetFrameColor(const QColor& color)
{
    frameColor_ = color;
    update();
}

QRect MovieView::StageRect() const
{
    const QSize stage = StageSize();
    if (fit_ == Fit::ShowAll || stage.isEmpty())
        return rect();
    QSize size = stage;
    if (fit_ == Fit::Letterbox)
        size = stage.scaled(this->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QImage MovieView::RenderImage(const QSize& size)
{
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return image;
    if (loaded_)
        player_.render(image.bits(), image.width(), image.height(), int(image.bytesPerLine()));
    else
        image.fill(background_);
    return image;
}

void MovieView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect stage = StageRect();
    if (stage != rect()) {
        QRegion around(rect());
        around -= QRegion(stage);
        for (const QRect& r : around)
            painter.fillRect(r, frameColor_);
    }
    const double ratio = devicePixelRatioF();
    QSize pixels(std::max(1, int(std::lround(stage.width() * ratio))),
        std::max(1, int(std::lround(stage.height() * ratio))));
    // A stage far larger than the window (a damaged header may ask for
    // 8192 x 8192) is drawn no larger than twice what the window can show, and
    // shown scaled to its place.
    const QSize cap(std::max(1, int(std::lround(width() * ratio * 2))), std::max(1, int(std::lround(height() * ratio * 2))));
    if (pixels.width() > cap.width() || pixels.height() > cap.height())
        pixels = pixels.scaled(cap, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (stale_ || frame_.size() != pixels) {
        frame_ = RenderImage(pixels);
        frame_.setDevicePixelRatio(ratio);
        stale_ = false;
    }
    painter.drawImage(QRectF(stage), frame_);
}

void MovieView::Tick()
{
    const double seconds = clock_.isValid() ? clock_.restart() / 1000.0 : 0.0;
    if (loaded_ && player_.advance(seconds)) {
        stale_ = true;
        update();
    }
    // Things that moved under a still mouse, or a script, may change the pointer.
    UpdateCursor();
    ReportStoppedScripts();
    Schedule();
}

void MovieView::ReportStoppedScripts()
{
    if (stopReported_ || !loaded_ || !player_.scriptsStopped())
        return;
    stopReported_ = true;
    // One line on the console: the movie plays on without its scripts.
    std::fprintf(stderr, "%s\n", player_.stopReason().c_str());
}

void MovieView::Schedule()
{
    if (!loaded_ || !isVisible() || player_.halted()) {
        timer_.stop();
        return;
    }
    if (!clock_.isValid())
        clock_.start();
    const double wait = std::clamp(player_.timeToNextFrame(), 0.001, 1.0);
    timer_.start(int(std::ceil(wait * 1000.0)));
}

void MovieView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    stale_ = true;
}

void MovieView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    clock_.restart();
    Schedule();
}

void MovieView::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    timer_.stop();
}

QPointF MovieView::ToStage(const QPointF& p) const
{
    return (p - QPointF(StageRect().topLeft())) * devicePixelRatioF();
}

void MovieView::SetMovieCursor(bool on)
{
    movieCursor_ = on;
    if (on) {
        UpdateCursor();
    } else if (cursor_ != player::MouseCursor::Arrow) {
        cursor_ = player::MouseCursor::Arrow;
        unsetCursor();
    }
}

void MovieView::UpdateCursor()
{
    if (!movieCursor_)
        return;
    const player::MouseCursor c = player_.cursor();
    if (c == cursor_)
        return;
    cursor_ = c;
    switch (c) {
    case player::MouseCursor::Hand:
        setCursor(Qt::PointingHandCursor);
        break;
    case player::MouseCursor::IBeam:
        setCursor(Qt::IBeamCursor);
        break;
    case player::MouseCursor::Hidden:
        setCursor(Qt::BlankCursor);
        break;
    case player::MouseCursor::Arrow:
        unsetCursor();
        break;
    }
}

void MovieView::focusInEvent(QFocusEvent* e)
{
    player_.windowFocus(true);
    QWidget::focusInEvent(e);
}

void MovieView::focusOutEvent(QFocusEvent* e)
{
    player_.windowFocus(false);
    stale_ = true;
    update();
    QWidget::focusOutEvent(e);
}

bool MovieView::focusNextPrevChild(bool)
{
    return false;
}

void MovieView::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF at = ToStage(e->position());
    player_.mouseMove(at.x(), at.y());
    UpdateCursor();
    if (player_.needsRender()) {
        stale_ = true;
        update();
    }
    QWidget::mouseMoveEvent(e);
}

void MovieView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        const QPointF at = ToStage(e->position());
        // The second press of a double click comes here as one too.
        player_.mouseDown(at.x(), at.y(), e->type() == QEvent::MouseButtonDblClick);
        UpdateCursor();
        stale_ = true;
        update();
    } else if (const int key = FlashOtherButtonKey(e->button())) {
        player_.otherMouseButton(key, true);
    }
    QWidget::mousePressEvent(e);
}

void MovieView::wheelEvent(QWheelEvent* e)
{
    wheelRest_ += e->angleDelta().y();
    const int lines = wheelRest_ / 120;
    wheelRest_ -= lines * 120;
    if (lines != 0) {
        const QPointF at = ToStage(e->position());
        player_.mouseMove(at.x(), at.y());
        player_.mouseWheel(lines);
        if (player_.needsRender()) {
            stale_ = true;
            update();
        }
    }
    e->accept();
}

void MovieView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        const QPointF at = ToStage(e->position());
        player_.mouseUp(at.x(), at.y());
        UpdateCursor();
        stale_ = true;
        update();
    } else if (const int key = FlashOtherButtonKey(e->button())) {
        player_.otherMouseButton(key, false);
    }
    QWidget::mouseReleaseEvent(e);
}

void MovieView::keyPressEvent(QKeyEvent* e)
{
    player_.keyDown(FlashKeyCode(e), FlashCharCode(e), FlashKeyLocation(e));
    // What the key typed goes to the movie's focused input field.
    for (char32_t c : e->text().toUcs4())
        player_.textInput(c);
    stale_ = true;
    update();
    // Tab belongs to the movie's tab order: it does not run on to the window.
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

void MovieView::keyReleaseEvent(QKeyEvent* e)
{
    player_.keyUp(FlashKeyCode(e), FlashCharCode(e), FlashKeyLocation(e));
    QWidget::keyReleaseEvent(e);
}
