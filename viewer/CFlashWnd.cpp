#include "viewer/CFlashWnd.h"

#include <QLabel>

#include "controls/CInfoLabel.h"
#include "controls/CTransparentSlider.h"
#include "controls/DialogTemplate.h"
#include "platform/Browser.h"
#include "player/swf/HeaderReader.h"
#include "viewer/CFullScreenWnd.h"
#include "viewer/CShockwaveFlash.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimerEvent>
#include <QWheelEvent>

namespace {

constexpr int kPlayerControlId = 2000;
constexpr int kPositionTimerMs = 125;
constexpr int kHoverMilliseconds = 1;

// The texts the info panel shows for one movie.
struct InfoTexts {
    QString fps, frames, version, height, width, size;
};

InfoTexts TextsOf(int frameRate, int frameCount, int version, int height, int width, uint32_t length)
{
    return { QString::asprintf("%i", frameRate), QString::asprintf("%i", frameCount),
        QString::asprintf("%i", version), QString::asprintf("%i", height), QString::asprintf("%i", width),
        CFlashWnd::SizeText(length) };
}

} // namespace

CFlashWnd::CFlashWnd(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    hoverTimer_.setSingleShot(true);
    hoverTimer_.setInterval(kHoverMilliseconds);
    connect(&hoverTimer_, &QTimer::timeout, this, &CFlashWnd::OnMouseHover);
}

CFlashWnd::~CFlashWnd()
{
    if (timerId != -1)
        killTimer(timerId);
    timerId = -1;
    delete player;
    player = nullptr;
}

bool CFlashWnd::Create(QWidget* parent, const QRect& rect)
{
    if (parent != parentWidget())
        setParent(parent);
    setGeometry(rect);
    return OnCreate() == 0;
}

int CFlashWnd::OnCreate()
{
    if (!transportBar.Create(this, 132, CBRS_ALIGN_BOTTOM, AFX_IDW_DIALOGBAR))
        return -1;
    if (!toolsBar.Create(this, 147, CBRS_ALIGN_TOP, AFX_IDW_DIALOGBAR + 1))
        return -1;
    if (!infoBar.Create(this, 178, CBRS_ALIGN_LEFT, AFX_IDW_DIALOGBAR + 2))
        return -1;
    connect(&transportBar, &CDialogBarEnh::command, this, &CFlashWnd::OnCommand);
    connect(&toolsBar, &CDialogBarEnh::command, this, &CFlashWnd::OnCommand);
    connect(&transportBar, &CTransportBar::hScroll, this, &CFlashWnd::OnHScroll);
    // The info button's text follows the panel from the start: "<" while shown.
    if (auto* button = qobject_cast<QAbstractButton*>(controls::GetDlgItem(&toolsBar, 1052)))
        button->setText(infoShown ? QStringLiteral("<") : QStringLiteral(">"));
    LayoutBars();
    CreatePlayer(BorderSpaceRect());
    return 0;
}

void CFlashWnd::SetSoundOn(bool on)
{
    soundOn_ = on;
    if (player)
        player->SetSoundOutput(on);
}

void CFlashWnd::SetScriptTimeLimit(double seconds)
{
    scriptSeconds_ = seconds;
    if (player)
        player->SetScriptTimeLimit(seconds);
}

void CFlashWnd::SetScriptMemoryLimit(size_t bytes)
{
    scriptBytes_ = bytes;
    if (player)
        player->SetScriptMemoryLimit(bytes);
}

void CFlashWnd::CreatePlayer(const QRect& rect)
{
    player = new CShockwaveFlash(this);
    player->SetSoundOutput(soundOn_);
    player->SetScriptTimeLimit(scriptSeconds_);
    player->SetScriptMemoryLimit(scriptBytes_);
    player->SetLinkOpener([](const QString& url) { outside::StartBrowser(url, -1, -1); });
    player->installEventFilter(this);
    player->CreateControl(this, rect, kPlayerControlId);
    // The bars stay above the player where they overlap it.
    transportBar.raise();
}

int CFlashWnd::Load(const QString& path)
{
    // Another movie is shown here, not full screen.
    EndFullScreen();
    if (timerId != -1) {
        killTimer(timerId);
        timerId = -1;
    }
    const QRect rect = BorderSpaceRect();
    delete player;
    player = nullptr;
    ShowNotice(QString());
    CreatePlayer(rect);
    player->SetMovie(path);
    moviePath = path;
    // A movie without frames leaves the slider at 0..0.
    const long total = player->GetTotalFrames();
    if (transportBar.slider)
        transportBar.slider->setMaximum(int(std::max(0L, total - 1)));
    FillInfoPanel(path);
    timerId = startTimer(kPositionTimerMs);
    return 1;
}

void CFlashWnd::FillInfoPanel(const QString& path)
{
    const std::string file = QFile::encodeName(path).toStdString();
    InfoTexts texts;
    if (header.Read(file)) {
        texts = TextsOf(header.frameRate, header.frameCount, header.version, header.height, header.width,
            header.fileLength);
    } else {
        // A compressed movie's facts come from the reader that unpacks its
        // first bytes; a damaged file shows empty values rather than the facts
        // of the movie shown before it.
        player::HeaderFacts facts;
        if (player::ReadHeaderFactsFromFile(file, facts))
            texts = TextsOf(facts.frameRate, facts.frameCount, facts.version, facts.height, facts.width,
                facts.fileLength);
    }
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? path : path.mid(slash + 1);
    const struct {
        CInfoLabel* label;
        const QString& text;
    } order[] = { { infoBar.fpsValue, texts.fps }, { infoBar.framesValue, texts.frames },
        { infoBar.versionValue, texts.version }, { infoBar.heightValue, texts.height },
        { infoBar.widthValue, texts.width }, { infoBar.sizeValue, texts.size }, { infoBar.nameValue, name } };
    for (const auto& entry : order)
        if (entry.label)
            entry.label->SetCaption(entry.text);
}

QString CFlashWnd::SizeText(uint32_t n)
{
    if (n > 1048576u)
        return QString::asprintf("%0.1f MB", double(n) / 1048576.0);
    if (n > 1024u)
        return QString::asprintf("%0.0f KB", double(n) / 1024.0);
    return QStringLiteral("1 KB");
}

void CFlashWnd::SetQuality(const QString& name)
{
    if (player)
        player->SetQuality2(name);
}

void CFlashWnd::ShowInfoPanel(bool show)
{
    if (auto* button = qobject_cast<QAbstractButton*>(controls::GetDlgItem(&toolsBar, 1052)))
        button->setText(show ? QStringLiteral("<") : QStringLiteral(">"));
    infoBar.setVisible(show);
    infoShown = show;
    RecalcLayout();
}

void CFlashWnd::ShowTransportBar(bool show)
{
    // Only the bar changes: the player keeps its place, so the movie does not
    // jump when the bar comes and goes.
    LayoutBars();
    transportBar.setVisible(show);
    if (show)
        transportBar.raise();
    transportShown = show;
}

void CFlashWnd::ShowToolsBar(bool show)
{
    LayoutBars();
    toolsBar.setVisible(show);
    if (show)
        toolsBar.raise();
}

void CFlashWnd::StopMovie()
{
    if (player)
        player->Stop();
}

void CFlashWnd::PlayMovie()
{
    if (player)
        player->Play();
}

bool CFlashWnd::ShowFullScreen()
{
    if (!player)
        return false;
    if (!fullScreen_) {
        fullScreen_ = new CFullScreenWnd(this);
        connect(fullScreen_, &CFullScreenWnd::ended, this, [this](QWidget* home) {
            if (home == this) {
                RecalcLayout();
                if (transportShown)
                    transportBar.raise();
            }
        });
    }
    return fullScreen_->Begin(player);
}

void CFlashWnd::EndFullScreen()
{
    if (fullScreen_)
        fullScreen_->End();
}

bool CFlashWnd::IsFullScreen() const
{
    return fullScreen_ && fullScreen_->IsActive();
}

void CFlashWnd::SetEdge(Edge edge)
{
    edge_ = edge;
    const int margin = edge == Edge::None ? 0 : 2;
    setContentsMargins(margin, margin, margin, margin);
    RecalcLayout();
    update();
}

QRect CFlashWnd::BorderSpaceRect() const
{
    QRect r = contentsRect();
    if (!toolsBar.isHidden())
        r.setTop(r.top() + toolsBar.sizeHint().height());
    if (!transportBar.isHidden())
        r.setBottom(r.bottom() - transportBar.sizeHint().height());
    if (!infoBar.isHidden())
        r.setLeft(r.left() + infoBar.sizeHint().width());
    if (r.width() < 0)
        r.setWidth(0);
    if (r.height() < 0)
        r.setHeight(0);
    return r;
}

void CFlashWnd::LayoutBars()
{
    const QRect c = contentsRect();
    const int toolsHeight = toolsBar.sizeHint().height();
    const int transportHeight = transportBar.sizeHint().height();
    toolsBar.setGeometry(c.left(), c.top(), c.width(), toolsHeight);
    transportBar.setGeometry(c.left(), c.bottom() + 1 - transportHeight, c.width(), transportHeight);
    const int top = c.top() + (toolsBar.isHidden() ? 0 : toolsHeight);
    const int bottom = c.bottom() + 1 - (transportBar.isHidden() ? 0 : transportHeight);
    infoBar.setGeometry(c.left(), top, infoBar.sizeHint().width(), std::max(0, bottom - top));
}

void CFlashWnd::RecalcLayout()
{
    // A player shown full screen is laid out by its full-screen window.
    if (player && player->parentWidget() == this)
        player->setGeometry(BorderSpaceRect());
    if (notice_) {
        const QRect area = BorderSpaceRect();
        const int h = notice_->sizeHint().height();
        notice_->setGeometry(area.left(), area.bottom() + 1 - h, area.width(), h);
        notice_->raise();
    }
    LayoutBars();
}

void CFlashWnd::ShowNotice(const QString& text)
{
    if (text.isEmpty()) {
        if (notice_)
            notice_->hide();
        return;
    }
    if (!notice_) {
        notice_ = new QLabel(this);
        notice_->setAutoFillBackground(true);
        notice_->setContentsMargins(4, 1, 4, 1);
    }
    notice_->setText(text);
    notice_->show();
    RecalcLayout();
}

QString CFlashWnd::NoticeText() const
{
    return notice_ && !notice_->isHidden() ? notice_->text() : QString();
}

void CFlashWnd::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    RecalcLayout();
}

void CFlashWnd::OnCommand(int id)
{
    switch (id) {
    case 1000: // Restart
        if (player) {
            player->TGotoFrame(QStringLiteral("_root"), 1);
            player->TPlay(QStringLiteral("_root"));
        }
        break;
    case 1001:
        if (player)
            player->Stop();
        break;
    case 1002:
        if (player)
            player->Play();
        break;
    case 1052:
        ShowInfoPanel(!infoShown);
        break;
    default:
        break;
    }
}

void CFlashWnd::OnHScroll(int code, int position)
{
    // Only the thumb seeks; paging and keys move the thumb alone, and the next
    // tick of the position timer puts it back on the playing frame.
    if ((code == TB_THUMBPOSITION || code == TB_THUMBTRACK) && player)
        player->GotoFrame(position);
}

void CFlashWnd::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != timerId) {
        QWidget::timerEvent(e);
        return;
    }
    if (!player)
        return;
    transportBar.SetPosition(int(player->CurrentFrame()));
    if (showsNotices_ && player->ScriptsStopped() && NoticeText().isEmpty())
        ShowNotice(player->StopReason());
}

void CFlashWnd::mouseMoveEvent(QMouseEvent* e)
{
    // Only the client area counts; the edge around it is the window's frame.
    if (!contentsRect().contains(e->position().toPoint())) {
        QWidget::mouseMoveEvent(e);
        return;
    }
    if (!tracking) {
        tracking = true;
        hoverTimer_.start();
    } else if (!hovering) {
        hoverTimer_.start();
    }
    QWidget::mouseMoveEvent(e);
}

void CFlashWnd::mousePressEvent(QMouseEvent* e)
{
    // A press on the window itself stays here; only the player's clicks are
    // passed on to the parent.
    e->accept();
}

void CFlashWnd::OnMouseHover()
{
    if (!tracking)
        return;
    if (!hovering)
        ShowTransportBar(true);
    hovering = true;
}

void CFlashWnd::leaveEvent(QEvent* e)
{
    // Leaving counts only after a move over the window asked for it.
    if (tracking) {
        hoverTimer_.stop();
        tracking = false;
        hovering = false;
        ShowTransportBar(false);
    }
    QWidget::leaveEvent(e);
}

bool CFlashWnd::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == player && e->type() == QEvent::Wheel && forwardClicks) {
        // A thumbnail's wheel scrolls the list it sits in, not its movie.
        auto* wheel = static_cast<QWheelEvent*>(e);
        if (QWidget* parent = parentWidget()) {
            const QPointF inParent = mapToParent(player->mapTo(this, wheel->position()));
            QWheelEvent forwarded(inParent, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
            QCoreApplication::sendEvent(parent, &forwarded);
        }
        return true;
    }
    if (watched == player && forwardClicks) {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* press = static_cast<QMouseEvent*>(e);
            QWidget* parent = parentWidget();
            if (press->button() == Qt::LeftButton && parent) {
                // The parent hears of the click at the same place in its own
                // coordinates, as if it had been made on the parent itself.
                const QPointF inFrame = player->mapTo(this, press->position());
                const QPointF inParent = mapToParent(inFrame);
                QMouseEvent forwarded(QEvent::MouseButtonPress, inParent, press->globalPosition(),
                    Qt::LeftButton, Qt::LeftButton, press->modifiers());
                // With the press's own time: the window system's next press
                // is measured against it to tell a double click.
                forwarded.setTimestamp(press->timestamp());
                pressForwarded_ = true;
                QCoreApplication::sendEvent(parent, &forwarded);
            } else if (press->button() == Qt::RightButton) {
                // A thumbnail's right button is the list's: its menu opens
                // over the movie, and the movie does not hear of it.
                PostToParent(QEvent::MouseButtonPress, *press);
                return true;
            }
            break;
        }
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
                PostToParent(QEvent::MouseButtonDblClick, *static_cast<QMouseEvent*>(e));
            break;
        case QEvent::MouseMove:
            // While the button pressed on the movie is held, the parent sees
            // the mouse move on (a movie dragged out of the list).
            if (pressForwarded_ && (static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton))
                PostToParent(QEvent::MouseMove, *static_cast<QMouseEvent*>(e));
            break;
        case QEvent::MouseButtonRelease: {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(e)->button();
            if (button == Qt::RightButton)
                return true; // its press went to the list
            if (pressForwarded_ && button == Qt::LeftButton) {
                pressForwarded_ = false;
                PostToParent(QEvent::MouseButtonRelease, *static_cast<QMouseEvent*>(e));
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void CFlashWnd::PostToParent(QEvent::Type type, const QMouseEvent& event)
{
    QWidget* parent = parentWidget();
    if (!parent || !player)
        return;
    // Posted, not sent: what the parent does with it (a menu, a drag, a new
    // movie) may take this very player away, which must not happen while the
    // player is still handling the event.
    const QPointF inParent = mapToParent(player->mapTo(this, event.position()));
    auto* copy = new QMouseEvent(
        type, inParent, event.globalPosition(), event.button(), event.buttons(), event.modifiers());
    copy->setTimestamp(event.timestamp());
    QCoreApplication::postEvent(parent, copy);
}

void CFlashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (edge_ == Edge::None)
        return;
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = rect();
    frame.lineWidth = 2;
    frame.midLineWidth = 0;
    frame.state |= edge_ == Edge::Sunken ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
}
