#pragma once
// The folder picker behind every folder "Browse" button: a modal folder dialog
// opened on the caller's folder, showing the highlighted folder's path as its
// status text, returning the chosen folder.

#include <QDialog>
#include <QString>

#include <cstdint>

class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

/// Messages of the folder dialog's callback, and the requests it may make.
enum BrowseMessage : unsigned {
    BFFM_INITIALIZED = 1,
    BFFM_SELCHANGED = 2,
    BFFM_SETSTATUSTEXT = 0x464,
    BFFM_SETSELECTION = 0x467,
};

/// The folder dialog's callback. `window` is the dialog; for BFFM_SELCHANGED
/// `messageData` points at the QString path of the newly highlighted item (an
/// empty text for items that are not folders of the file system); `callerData`
/// points at the QString path to preselect. Always returns 0.
extern "C" __attribute__((visibility("default"))) int BrowseCallbackProc(
    QWidget* window, unsigned message, intptr_t messageData, intptr_t callerData);

class CFolderPicker {
public:
    virtual ~CFolderPicker() = default;

    /// Runs the dialog on `path`; on OK stores the chosen folder in `path` (the
    /// root as "/", other folders without a trailing "/") and returns true. On
    /// cancel returns false and leaves `path` as it was.
    bool Browse(QString& path, QWidget* owner, const QString& title);
};

/// The folder dialog itself: a tree of the file system's folders under a title,
/// a status line and OK / Cancel.
class CFolderBrowseDialog : public QDialog {
    Q_OBJECT
public:
    using Callback = int (*)(QWidget*, unsigned, intptr_t, intptr_t);

    CFolderBrowseDialog(QWidget* owner, const QString& title, Callback callback, intptr_t callerData);

    /// Requests the callback may make (BFFM_SETSELECTION, BFFM_SETSTATUSTEXT).
    void SetSelection(const QString& path);
    void SetStatusText(const QString& text);

    QString statusText() const;
    /// The highlighted folder's path; empty when nothing is highlighted.
    QString selectedPath() const;
    QTreeView* tree() const { return tree_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void OnCurrentChanged();

    QFileSystemModel* model_;
    QTreeView* tree_;
    QLabel* status_;
    QPushButton* ok_;
    Callback callback_;
    intptr_t callerData_;
};
