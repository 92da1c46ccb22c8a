#pragma once
// The stand-alone player's window: the movie at its stage size (the window
// may be resized; the movie keeps its aspect), a context menu with Play,
// Rewind, Quality and Full Screen, and the fscommands a projector obeys.

#include "programs/MovieView.h"

#include <QWidget>

class QAction;
class QMenu;

class StandAlonePlayerWindow : public QWidget {
    Q_OBJECT
public:
    explicit StandAlonePlayerWindow(QWidget* parent = nullptr);

    /// Loads the movie and sizes the window to its stage (smaller when the
    /// screen is smaller, aspect kept). False when the engine cannot load it.
    bool LoadMovie(const std::vector<std::uint8_t>& bytes, const std::string& baseFolder);

    MovieView* View() const { return view_; }
    /// The context menu as it would open now.
    QMenu* ContextMenu();

    /// Obeys a movie's fscommand: "quit" closes the player, "fullscreen"
    /// ("true"/"false") enters or leaves full screen, "allowscale" ("false":
    /// the movie at its own size) and "showmenu" ("false": no Play, Rewind
    /// and Quality in the menu). Other commands are ignored.
    void OnFsCommand(const QString& command, const QString& arguments);

    void SetFullScreen(bool on);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void UpdateMenu();

    MovieView* view_;
    QMenu* menu_;
    QAction* play_;
    QAction* rewind_;
    QMenu* quality_;
    QAction* fullScreen_;
    bool showMenu_ = true;
};
