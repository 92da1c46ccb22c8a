/*
 * Hosts the movie view and turns menu choices, keys and the movie's own commands into calls on the
 * view or the window. Playing state, quality and full screen are not stored here: UpdateMenu reads
 * them back each time the menu is asked for. showMenu_ is the one setting kept, changed by a
 * command and applied at the next menu update.
 */
#include "programs/StandAlonePlayerWindow.h"

#include "platform/Browser.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Case and outer blanks are ignored, so " TRUE " is true. Other text, including an empty argument,
// is false.
bool IsTrue(const QString& text)
{
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("1");
}

} // namespace

StandAlonePlayerWindow::StandAlonePlayerWindow(QWidget* parent)
    : QWidget(parent)
{
    view_ = new MovieView(this);
    view_->SetSoundOn(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    connect(view_, &MovieView::FsCommand, this, &StandAlonePlayerWindow::OnFsCommand);
    connect(view_, &MovieView::LinkClicked, this, [](const QString& url) { outside::StartBrowser(url, -1, -1); });

    menu_ = new QMenu(this);
    play_ = menu_->addAction(QStringLiteral("Play"));
    play_->setCheckable(true);
    // Uses triggered, which fires for the user's choice and not for setChecked. With toggled,
    // UpdateMenu's refresh of the check mark would itself start or stop the movie.
    connect(play_, &QAction::triggered, this, [this] {
        if (view_->IsPlaying())
            view_->Stop();
        else
            view_->Play();
    });
    rewind_ = menu_->addAction(QStringLiteral("Rewind"));
    connect(rewind_, &QAction::triggered, view_, &MovieView::Rewind);
    quality_ = menu_->addMenu(QStringLiteral("Quality"));
    auto* qualities = new QActionGroup(this);
    const std::pair<const char*, player::Quality> kQualities[] = {
        { "Low", player::Quality::Low },
        { "Medium", player::Quality::Medium },
        { "High", player::Quality::High },
        { "Best", player::Quality::Best },
    };
    for (const auto& [text, quality] : kQualities) {
        QAction* a = quality_->addAction(QString::fromLatin1(text));
        a->setCheckable(true);
        // UpdateMenu compares this number with the view's quality to place the check mark.
        a->setData(int(quality));
        qualities->addAction(a);
        connect(a, &QAction::triggered, this, [this, q = quality] { view_->SetQuality(q); });
    }
    menu_->addSeparator();
    fullScreen_ = menu_->addAction(QStringLiteral("Full Screen"));
    fullScreen_->setCheckable(true);
    connect(fullScreen_, &QAction::triggered, this, [this](bool on) { SetFullScreen(on); });
}

bool StandAlonePlayerWindow::LoadMovie(const std::vector<std::uint8_t>& bytes, const std::string& baseFolder)
{
    if (!view_->LoadMovie(bytes, baseFolder))
        return false;
    // StageSize is read after a successful load. The minimum of 1 x 1 keeps a stage without an
    // area from giving an empty window.
    QSize size = view_->StageSize().expandedTo(QSize(1, 1));
    if (const QScreen* screen = QApplication::primaryScreen()) {
        // Leaves a tenth of the screen free. With 1920 x 1080 available the room is 1728 x 972, so
        // a stage of 2000 x 1000 opens at 1728 x 864.
        const QSize room = screen->availableGeometry().size() * 9 / 10;
        if (!room.isEmpty() && (size.width() > room.width() || size.height() > room.height()))
            size = size.scaled(room, Qt::KeepAspectRatio);
    }
    resize(size);
    return true;
}

QMenu* StandAlonePlayerWindow::ContextMenu()
{
    UpdateMenu();
    return menu_;
}

void StandAlonePlayerWindow::UpdateMenu()
{
    play_->setChecked(view_->IsPlaying());
    play_->setVisible(showMenu_);
    rewind_->setVisible(showMenu_);
    // A submenu is hidden through its entry in the parent menu, which is menuAction. Full Screen
    // stays visible whatever showMenu_ says, so the menu is never empty.
    quality_->menuAction()->setVisible(showMenu_);
    for (QAction* a : quality_->actions())
        a->setChecked(a->data().toInt() == int(view_->Quality()));
    fullScreen_->setChecked(isFullScreen());
}

void StandAlonePlayerWindow::OnFsCommand(const QString& command, const QString& arguments)
{
    const QString name = command.trimmed().toLower();
    if (name == QLatin1String("quit")) {
        // Closing the player's only window ends the program; the movie does
        // not run on (not even frames a slow machine is still catching up).
        view_->Halt();
        close();
    } else if (name == QLatin1String("fullscreen")) {
        SetFullScreen(IsTrue(arguments));
    } else if (name == QLatin1String("allowscale")) {
        view_->SetFit(IsTrue(arguments) ? MovieView::Fit::ShowAll : MovieView::Fit::NoScale);
    } else if (name == QLatin1String("showmenu")) {
        // An open menu does not change; the next ContextMenu call applies it.
        showMenu_ = IsTrue(arguments);
    }
}

void StandAlonePlayerWindow::SetFullScreen(bool on)
{
    // Besides saving work, this keeps a "false" from calling showNormal on a maximized window,
    // which would shrink it.
    if (on == isFullScreen())
        return;
    if (on)
        showFullScreen();
    else
        showNormal();
}

void StandAlonePlayerWindow::contextMenuEvent(QContextMenuEvent* e)
{
    ContextMenu()->exec(e->globalPos());
}

void StandAlonePlayerWindow::keyPressEvent(QKeyEvent* e)
{
    // Escape is taken only in full screen; in a normal window it goes on to QWidget like other
    // keys.
    if (e->key() == Qt::Key_Escape && isFullScreen()) {
        SetFullScreen(false);
        return;
    }
    QWidget::keyPressEvent(e);
}
