#pragma once
// A small window listing the movies of one folder.

#include "app/MovieTreeRowList.h"
#include "browse/CurrentFolderTarget.h"

#include <QMainWindow>

#include <string>

class CFlashControlBar;
class QTreeWidget;
class QTreeWidgetItem;

class MovieListWindow : public QMainWindow, public CurrentFolderTarget {
    Q_OBJECT
public:
    explicit MovieListWindow(QWidget* parent = nullptr);

    /// Lists the movies of an absolute folder path; false when it cannot be opened.
    bool ShowFolder(const std::string& path);
    void SetCurrentFolder(const std::string& folderText) override;

    QTreeWidget* tree() const { return tree_; }
    CFlashControlBar* viewerBar() const { return viewerBar_; }
    const std::string& currentFolder() const { return currentFolder_; }

private:
    void chooseFolder();
    /// Plays the movie of a row that became current in the viewer.
    void playRow(QTreeWidgetItem* row);

    QTreeWidget* tree_;
    MovieTreeRowList rows_;
    CFlashControlBar* viewerBar_;
    std::string currentFolder_;
};
