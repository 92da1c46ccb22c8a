#pragma once
// The kelvane window while the full main window is being built: the movie
// list as its view, the directory explorer and the movie viewer as docking
// bars on the left. It opens at the folder listed last and keeps the list's
// view mode for the next run.

#include "browse/MovieLoadTarget.h"

#include <QMainWindow>
#include <QString>

class CDirTreeControlBar;
class CFlashControlBar;
class CFlashListView;

class MovieBrowserWindow : public QMainWindow, public MovieLoadTarget {
    Q_OBJECT
public:
    static constexpr int kViewerBarId = 59425;
    static constexpr int kExplorerBarId = 59426;

    explicit MovieBrowserWindow(QWidget* parent = nullptr);
    ~MovieBrowserWindow() override;

    /// Plays a movie of the list in the viewer.
    void LoadMovie(const QString& path) override;
    /// The folder to open at instead of the stored "LastDirectory".
    void setStartFolder(const QString& folder) { startFolder_ = folder; }

    CFlashListView* list() const { return list_; }
    CDirTreeControlBar* explorerBar() const { return explorerBar_; }
    CFlashControlBar* viewerBar() const { return viewerBar_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createBars();
    void createMenus();
    void openStartFolder();

    CFlashListView* list_ = nullptr;
    CDirTreeControlBar* explorerBar_ = nullptr;
    CFlashControlBar* viewerBar_ = nullptr;
    QString startFolder_;
    bool opened_ = false;
};
