#include "viewer/CShockwaveFlash.h"

#include "controls/DialogTemplate.h"
#include "controls/FlashKeys.h"
#include "viewer/FrameDelivery.h"
#include "viewer/PlayerScheduler.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>

#include <cmath>

using viewer::PlayerScheduler;
using viewer::PlayerSlot;

// Collects the pages a click asked for, on the worker that runs the movie;
// the window opens them on its own thread.
struct CShockwaveFlash::LinkHost : player::PlayerHost {
    std::mutex lock;
    std::vector<std::string> clicked;
    std::weak_ptr<PlayerSlot> slot;
    void openUrl(const std::string& url, const std::string&) override
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (clicked.size() >= 4)
                return;
            clicked.push_back(url);
        }
        if (auto s = slot.lock())
            s->tellOwner();
    }
};

CShockwaveFlash::CShockwaveFlash(QWidget* parent)
    : QWidget(parent)
    , slot_(std::make_shared<PlayerSlot>())
{
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    quality_ = slot_->player->quality();
    {
        std::lock_guard<std::mutex> guard(slot_->frameLock);
        slot_->receiver = this;
        // Called by the frame delivery on this window's thread, while the window is there.
        slot_->frameReady = [this] { OnFrameReady(); };
        slot_->notice = [this] {
            QMetaObject::invokeMethod(this, &CShockwaveFlash::OnNotice, Qt::QueuedConnection);
        };
    }
    viewer::FrameDelivery::instance();  // made here, on the user-interface thread
    PlayerScheduler::instance().add(slot_);
}

CShockwaveFlash::~CShockwaveFlash()
{
    if (channel_)
        channel_->clear();
    {
        std::lock_guard<std::mutex> guard(slot_->frameLock);
        slot_->receiver = nullptr;
        slot_->frameReady = nullptr;
        slot_->notice = nullptr;
    }
    // A worker may be inside a long frame of this movie: it lets go of the
    // slot (and with it the player, its host and its sound) when that ends.
    PlayerScheduler::instance().remove(slot_);
}

void CShockwaveFlash::Post(std::function<void(player::Player&)> command, int expectedFrame)
{
    slot_->post(
        [command = std::move(command)](PlayerSlot& s) {
            if (s.loaded)
                command(*s.player);
        },
        expectedFrame);
    Wake();
}

bool CShockwaveFlash::CreateControl(QWidget* parent, const QRect& rect, int id)
{
    if (parent && parent != parentWidget())
        setParent(parent);
    controls::SetControlId(this, id);
    setGeometry(rect);
    show();
    UpdateViewState();
    return true;
}

void CShockwaveFlash::SetLinkOpener(std::function<void(const QString& url)> opener)
{
    linkOpener_ = std::move(opener);
    if (linkOpener_ && !links_) {
        links_ = std::make_shared<LinkHost>();
        links_->slot = slot_;
    }
    std::shared_ptr<player::PlayerHost> host;
    if (linkOpener_)
        host = links_;
    slot_->post([host](PlayerSlot& s) {
        s.host = host;
        s.player->setHost(host.get());
    });
    Wake();
}

void CShockwaveFlash::OpenClickedLinks()
{
    if (!links_)
        return;
    std::vector<std::string> clicked;
    {
        std::lock_guard<std::mutex> guard(links_->lock);
        clicked.swap(links_->clicked);
    }
    for (const std::string& url : clicked)
        if (linkOpener_)
            linkOpener_(QString::fromStdString(url));
}

void CShockwaveFlash::SetSoundOutput(bool on)
{
    if (on == (channel_ != nullptr))
        return;
    std::shared_ptr<viewer::AudioOutput::Channel> channel;
    if (on)
        channel = viewer::AudioOutput::instance().openChannel();
    else
        channel_->clear();
    slot_->post([channel](PlayerSlot& s) {
        s.player->setAudioSink(channel.get());
        s.sound = channel;
    });
    channel_ = std::move(channel);
    Wake();
}

void CShockwaveFlash::SetScriptTimeLimit(double seconds)
{
    scriptTimeLimit_ = seconds;
    Post([seconds](player::Player& p) { p.setScriptTimeLimit(seconds); });
}

void CShockwaveFlash::SetScriptMemoryLimit(size_t bytes)
{
    // Takes effect with the next movie: the running one keeps the budget it began with.
    scriptMemoryLimit_ = bytes;
}

void CShockwaveFlash::SetMovie(const QString& path)
{
    moviePath_ = path;
    if (channel_)
        channel_->clear();  // the last movie's sound stops with it
    // The file is read and its definitions built here; its first frame, and
    // with it every script, runs on the worker that plays it.
    auto next = std::make_shared<player::Player>();
    next->setQuality(quality_);
    next->setScriptTimeLimit(scriptTimeLimit_);
    next->setScriptMemoryLimit(scriptMemoryLimit_);
    const bool loaded = next->load(QFile::encodeName(path).toStdString(), player::Player::Start::Later);
    const uint32_t rgb = next->backgroundColor();
    background_ = loaded ? QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF) : QColor(Qt::white);
    const int total = loaded ? next->totalFrames() : 0;
    // The slot holds the movie until the worker takes it: a movie set again
    // before that (a list scrolled by) lets the one before go here and now, and
    // its command finds nothing to start; what was asked of it in between goes
    // to the movie it would have replaced, which the newest one replaces anyway.
    {
        std::lock_guard<std::mutex> guard(slot_->commandLock);
        slot_->incoming = next;
    }
    slot_->post([weak = std::weak_ptr<player::Player>(next), loaded](PlayerSlot& s) {
        std::shared_ptr<player::Player> next = weak.lock();
        if (!next)
            return;
        {
            std::lock_guard<std::mutex> guard(s.commandLock);
            if (s.incoming == next)
                s.incoming.reset();
        }
        next->setHost(s.host.get());
        next->setAudioSink(s.sound.get());
        s.player = next;
        s.loaded = loaded;
        s.clockRunning = false;
        s.renderedWidth = s.renderedHeight = 0;
        s.framesReached = 0;
        {
            std::lock_guard<std::mutex> guard(s.commandLock);
            s.scriptsStopped = false;
            s.stopReason.clear();
        }
        if (loaded)
            next->start();
    });
    {
        std::lock_guard<std::mutex> guard(slot_->commandLock);
        slot_->totalFrames = total;
        slot_->currentFrame = 0;
    }
    slot_->hasMovie = loaded;
    // The previous movie's picture goes at once.
    QImage stale;
    PlayerScheduler::takeFrame(*slot_, stale);
    frame_ = QImage();
    update();
    Wake();
}

long CShockwaveFlash::GetTotalFrames() { return slot_->totalFrames; }

void CShockwaveFlash::Play()
{
    Post([](player::Player& p) { p.play(); });
}

void CShockwaveFlash::Stop()
{
    Post([](player::Player& p) { p.stop(); });
}

void CShockwaveFlash::GotoFrame(long frame)
{
    if (!slot_->hasMovie)
        return;
    const int total = slot_->totalFrames;
    Post([frame](player::Player& p) { p.gotoFrame(int(frame)); },
        int(std::clamp<long>(frame, 0, std::max(0, total - 1))));
}

long CShockwaveFlash::CurrentFrame() { return slot_->currentFrame; }

uint64_t CShockwaveFlash::FramesRun() const { return slot_->framesRun; }

uint64_t CShockwaveFlash::FramesReached() const { return slot_->framesReached; }

bool CShockwaveFlash::ScriptsStopped() const { return slot_->scriptsStopped; }

QString CShockwaveFlash::StopReason() const
{
    std::lock_guard<std::mutex> guard(slot_->commandLock);
    return QString::fromStdString(slot_->stopReason);
}

bool CShockwaveFlash::CommandsPending() const { return slot_->commandsPending; }

void CShockwaveFlash::SetQuality2(const QString& quality)
{
    const std::string name = quality.toStdString();
    player::Player probe;
    probe.setQuality(quality_);
    probe.setQuality(name);
    quality_ = probe.quality();
    slot_->post([name](PlayerSlot& s) {
        s.player->setQuality(name);
        s.renderedWidth = 0; // the picture is drawn again at the new quality
    });
    Wake();
}

QString CShockwaveFlash::GetQuality2()
{
    switch (quality_) {
    case player::Quality::Low:
        return QStringLiteral("Low");
    case player::Quality::Medium:
        return QStringLiteral("Medium");
    case player::Quality::High:
        return QStringLiteral("High");
    case player::Quality::Best:
        return QStringLiteral("Best");
    }
    return QString();
}

void CShockwaveFlash::TGotoFrame(const QString& target, long frame)
{
    // The main timeline's frame is known ahead; a clip's is its own business.
    int expected = -1;
    if (slot_->hasMovie && (target == QLatin1String("_root") || target == QLatin1String("/")))
        expected = int(std::clamp<long>(frame, 0, std::max(0, int(slot_->totalFrames) - 1)));
    Post([t = target.toStdString(), frame](player::Player& p) { p.tGotoFrame(t, int(frame)); }, expected);
}

void CShockwaveFlash::TPlay(const QString& target)
{
    Post([t = target.toStdString()](player::Player& p) { p.tPlay(t); });
}

void CShockwaveFlash::OnNotice()
{
    OpenClickedLinks();
    UpdateCursor();
}

void CShockwaveFlash::UpdateCursor()
{
    const auto shown = player::MouseCursor(slot_->cursor.load());
    if (shown == cursor_)
        return;
    cursor_ = shown;
    switch (shown) {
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

void CShockwaveFlash::focusInEvent(QFocusEvent* e)
{
    Post([](player::Player& p) { p.windowFocus(true); });
    QWidget::focusInEvent(e);
}

void CShockwaveFlash::focusOutEvent(QFocusEvent* e)
{
    Post([](player::Player& p) { p.windowFocus(false); });
    QWidget::focusOutEvent(e);
}

bool CShockwaveFlash::focusNextPrevChild(bool)
{
    // Tab and Shift+Tab walk the movie's tab order while the movie has the keyboard.
    return false;
}

void CShockwaveFlash::OnFrameReady()
{
    if (PlayerScheduler::takeFrame(*slot_, frame_))
        update();
}

void CShockwaveFlash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (frame_.isNull()) {
        painter.fillRect(rect(), background_);
        return;
    }
    // While a frame of the new size is on its way, the last one is stretched.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), frame_);
}

void CShockwaveFlash::UpdateViewState()
{
    const double ratio = devicePixelRatioF();
    const int w = int(std::lround(width() * ratio));
    const int h = int(std::lround(height() * ratio));
    const bool visible = isVisible() && w > 0 && h > 0;
    const bool changed
        = slot_->visible != visible || slot_->width != w || slot_->height != h || slot_->pixelRatio != ratio;
    slot_->pixelRatio = ratio;
    slot_->width = w;
    slot_->height = h;
    slot_->visible = visible;
    if (changed)
        Wake();
}

void CShockwaveFlash::Wake()
{
    PlayerScheduler::instance().wake(slot_);
}

void CShockwaveFlash::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    UpdateViewState();
}

void CShockwaveFlash::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    UpdateViewState();
}

void CShockwaveFlash::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    UpdateViewState();
}

void CShockwaveFlash::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ScreenChangeInternal)
        UpdateViewState();
}

void CShockwaveFlash::mouseMoveEvent(QMouseEvent* e)
{
    const double ratio = devicePixelRatioF();
    const double x = e->position().x() * ratio, y = e->position().y() * ratio;
    Post([x, y](player::Player& p) { p.mouseMove(x, y); });
    QWidget::mouseMoveEvent(e);
}

void CShockwaveFlash::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        const double ratio = devicePixelRatioF();
        const double x = e->position().x() * ratio, y = e->position().y() * ratio;
        // The second press of a double click comes here as one too.
        const bool doubled = e->type() == QEvent::MouseButtonDblClick;
        Post([x, y, doubled](player::Player& p) { p.mouseDown(x, y, doubled); });
    } else if (const int key = FlashOtherButtonKey(e->button())) {
        Post([key](player::Player& p) { p.otherMouseButton(key, true); });
    }
    // The movie takes the click; it does not run on to the windows below.
    e->accept();
}

void CShockwaveFlash::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        const double ratio = devicePixelRatioF();
        const double x = e->position().x() * ratio, y = e->position().y() * ratio;
        Post([x, y](player::Player& p) { p.mouseUp(x, y); });
    } else if (const int key = FlashOtherButtonKey(e->button())) {
        Post([key](player::Player& p) { p.otherMouseButton(key, false); });
    }
    e->accept();
}

void CShockwaveFlash::wheelEvent(QWheelEvent* e)
{
    // Fine-stepping wheels and touch pads send parts of a notch (120 eighths of a
    // degree); the movie hears whole notches.
    wheelRest_ += e->angleDelta().y();
    const int lines = wheelRest_ / 120;
    wheelRest_ -= lines * 120;
    if (lines != 0) {
        const double ratio = devicePixelRatioF();
        const double x = e->position().x() * ratio, y = e->position().y() * ratio;
        Post([x, y, lines](player::Player& p) {
            p.mouseMove(x, y);
            p.mouseWheel(lines);
        });
    }
    e->accept();
}

void CShockwaveFlash::keyPressEvent(QKeyEvent* e)
{
    const int code = FlashKeyCode(e), character = FlashCharCode(e);
    const int location = FlashKeyLocation(e);
    const QList<uint> typed = e->text().toUcs4();
    Post([code, character, location, typed](player::Player& p) {
        p.keyDown(code, character, location);
        // What the key typed goes to the movie's focused input field.
        for (uint c : typed)
            p.textInput(c);
    });
}

void CShockwaveFlash::keyReleaseEvent(QKeyEvent* e)
{
    const int code = FlashKeyCode(e), character = FlashCharCode(e);
    const int location = FlashKeyLocation(e);
    Post([code, character, location](player::Player& p) { p.keyUp(code, character, location); });
}
