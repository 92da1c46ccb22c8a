#include "viewer/CShockwaveFlash.h"

#include "controls/DialogTemplate.h"
#include "viewer/PlayerScheduler.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>

#include <cmath>

using viewer::PlayerScheduler;
using viewer::PlayerSlot;

namespace {

// The Flash key code of a mouse button other than the left one (right 2,
// middle 4); 0 for the left button and the rest.
int OtherButtonKey(Qt::MouseButton b)
{
    return b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0;
}

// Flash key codes of the keys that have no printable character of their own.
int FlashKeyCode(const QKeyEvent* e)
{
    const int key = e->key();
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        break;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 65 + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 48 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 112 + (key - Qt::Key_F1);
    return 0;
}

int FlashCharCode(const QKeyEvent* e)
{
    const QString text = e->text();
    return text.isEmpty() ? 0 : int(text.at(0).unicode());
}

} // namespace

// Collects the pages a click asked for; they are opened once the player is
// let go of.
struct CShockwaveFlash::LinkHost : player::PlayerHost {
    std::vector<std::string> clicked;
    void openUrl(const std::string& url, const std::string&) override
    {
        if (clicked.size() < 4)
            clicked.push_back(url);
    }
};

CShockwaveFlash::CShockwaveFlash(QWidget* parent)
    : QWidget(parent)
    , slot_(std::make_shared<PlayerSlot>())
{
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    slot_->receiver = this;
    // Queued to this window's thread; dropped if the window is gone by then.
    slot_->frameReady = [this] {
        QMetaObject::invokeMethod(this, &CShockwaveFlash::OnFrameReady, Qt::QueuedConnection);
    };
    PlayerScheduler::instance().add(slot_);
}

CShockwaveFlash::~CShockwaveFlash()
{
    SetSoundOutput(false);
    {
        std::lock_guard<std::mutex> guard(slot_->lock);
        slot_->receiver = nullptr;
        slot_->frameReady = nullptr;
        slot_->player.setHost(nullptr);
    }
    PlayerScheduler::instance().remove(slot_);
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
    if (linkOpener_ && !links_)
        links_ = std::make_unique<LinkHost>();
    std::lock_guard<std::mutex> guard(slot_->lock);
    slot_->player.setHost(linkOpener_ ? links_.get() : nullptr);
}

void CShockwaveFlash::OpenClickedLinks()
{
    if (!links_)
        return;
    std::vector<std::string> clicked;
    {
        std::lock_guard<std::mutex> guard(slot_->lock);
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
    {
        std::lock_guard<std::mutex> guard(slot_->lock);
        slot_->player.setAudioSink(channel.get());
    }
    channel_ = std::move(channel);
}

void CShockwaveFlash::SetMovie(const QString& path)
{
    moviePath_ = path;
    if (channel_)
        channel_->clear();  // the last movie's sound stops with it
    {
        std::lock_guard<std::mutex> guard(slot_->lock);
        slot_->loaded = slot_->player.load(QFile::encodeName(path).toStdString());
        slot_->clockRunning = false;
        slot_->renderedWidth = slot_->renderedHeight = 0;
        const uint32_t rgb = slot_->player.backgroundColor();
        background_
            = slot_->loaded ? QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF) : QColor(Qt::white);
        slot_->hasMovie = slot_->loaded;
    }
    // The previous movie's picture goes at once.
    QImage stale;
    PlayerScheduler::takeFrame(*slot_, stale);
    frame_ = QImage();
    update();
    Wake();
}

long CShockwaveFlash::GetTotalFrames()
{
    std::lock_guard<std::mutex> guard(slot_->lock);
    return slot_->loaded ? slot_->player.totalFrames() : 0;
}

void CShockwaveFlash::Play()
{
    {
        std::lock_guard<std::mutex> guard(slot_->lock);
        slot_->player.play();
    }
    Wake();
}

void CShockwaveFlash::Stop()
{
    {
        std::lock_guard<std::mutex> guard(slot_->lock);
        slot_->player.stop();
    }
    Wake();
}

void CShockwaveFlash::GotoFrame(long frame)
{
    {
        std::lock_guard<std::mutex> guard(slot_->lock);
        if (slot_->loaded)
            slot_->player.gotoFrame(int(frame));
    }
    Wake();
}

long CShockwaveFlash::CurrentFrame()
{
    std::lock_guard<std::mutex> guard(slot_->lock);
    return slot_->loaded ? slot_->player.currentFrame() : 0;
}

void CShockwaveFlash::SetQuality2(const QString& quality)
{
    {
        std::lock_guard<std::mutex> guard(slot_->lock);
        slot_->player.setQuality(quality.toStdString());
        slot_->renderedWidth = 0; // the picture is drawn again at the new quality
    }
    Wake();
}

QString CShockwaveFlash::GetQuality2()
{
    std::lock_guard<std::mutex> guard(slot_->lock);
    switch (slot_->player.quality()) {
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
    {
        std::lock_guard<std::mutex> guard(slot_->lock);
        if (slot_->loaded)
            slot_->player.tGotoFrame(target.toStdString(), int(frame));
    }
    Wake();
}

void CShockwaveFlash::TPlay(const QString& target)
{
    {
        std::lock_guard<std::mutex> guard(slot_->lock);
        if (slot_->loaded)
            slot_->player.tPlay(target.toStdString());
    }
    Wake();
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
    {
        std::lock_guard<std::mutex> guard(slot_->lock);
        slot_->player.mouseMove(e->position().x() * ratio, e->position().y() * ratio);
    }
    Wake();
    QWidget::mouseMoveEvent(e);
}

void CShockwaveFlash::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        const double ratio = devicePixelRatioF();
        {
            std::lock_guard<std::mutex> guard(slot_->lock);
            slot_->player.mouseDown(e->position().x() * ratio, e->position().y() * ratio);
        }
        OpenClickedLinks();
        Wake();
    } else if (const int key = OtherButtonKey(e->button())) {
        std::lock_guard<std::mutex> guard(slot_->lock);
        slot_->player.otherMouseButton(key, true);
    }
    // The movie takes the click; it does not run on to the windows below.
    e->accept();
}

void CShockwaveFlash::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        const double ratio = devicePixelRatioF();
        {
            std::lock_guard<std::mutex> guard(slot_->lock);
            slot_->player.mouseUp(e->position().x() * ratio, e->position().y() * ratio);
        }
        OpenClickedLinks();
        Wake();
    } else if (const int key = OtherButtonKey(e->button())) {
        std::lock_guard<std::mutex> guard(slot_->lock);
        slot_->player.otherMouseButton(key, false);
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
        {
            std::lock_guard<std::mutex> guard(slot_->lock);
            slot_->player.mouseMove(e->position().x() * ratio, e->position().y() * ratio);
            slot_->player.mouseWheel(lines);
        }
        Wake();
    }
    e->accept();
}

void CShockwaveFlash::keyPressEvent(QKeyEvent* e)
{
    {
        std::lock_guard<std::mutex> guard(slot_->lock);
        slot_->player.keyDown(FlashKeyCode(e), FlashCharCode(e));
        // What the key typed goes to the movie's focused input field.
        for (char32_t c : e->text().toUcs4())
            slot_->player.textInput(c);
    }
    Wake();
}

void CShockwaveFlash::keyReleaseEvent(QKeyEvent* e)
{
    {
        std::lock_guard<std::mutex> guard(slot_->lock);
        slot_->player.keyUp(FlashKeyCode(e), FlashCharCode(e));
    }
    Wake();
}
