#pragma once
// A small window listing the movies of one folder.

#include "app/MovieTreeRowList.h"
#include "browse/CurrentFolderTarget.h"

#include <QMainWindow>

#include <string>

class QTreeWidget;

class MovieListWindow : public QMainWindow, public CurrentFolderTarget {
    Q_OBJECT
public:
    explicit MovieListWindow(QWidget* parent = nullptr);

    /// Lists the movies of an absolute folder path; false when it cannot be opened.
    bool ShowFolder(const std::string& path);
    void SetCurrentFolder(const std::string& folderText) override;

    QTreeWidget* tree() const { return tree_; }
    const std::string& currentFolder() const { return currentFolder_; }

private:
    void chooseFolder();

    QTreeWidget* tree_;
    MovieTreeRowList rows_;
    std::string currentFolder_;
};
