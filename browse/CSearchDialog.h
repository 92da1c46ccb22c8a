#pragma once
// Dialog 156 "Flash File Search": finds movie files anywhere below a folder
// by a file-name pattern and lets the user go to one of them.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTimer;
class QTreeWidget;
class SearchHost;
class SearchWorker;

class CSearchDialog : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 156 };
    /// Control ids of the dialog's template.
    enum ControlId : int {
        IDOK = 1,
        IDCANCEL = 2,
        IDC_FILE_NAME = 1011,
        IDC_SEARCH = 1015,
        IDC_DIRECTORY = 1024,
        IDC_BROWSE = 1025,
        IDC_RESULTS = 1026,
    };
    static constexpr int kFileNameLimit = 100;

    explicit CSearchDialog(QWidget* owner = nullptr);
    ~CSearchDialog() override;

    /// The main window's Search command: opens the dialog on the explorer's
    /// current folder and, on "Go To...", sends the explorer to the chosen
    /// hit's folder and then plays the hit in the viewer. Returns the result.
    static int RunSearch(SearchHost& host, QWidget* owner);

    /// Moves the edit boxes' texts into the members (true) or back (false).
    void UpdateData(bool saveAndValidate);

    /// True while a walk started by Search is running.
    bool IsSearching() const;

    QPushButton* goToButton() const { return goTo_; }
    QTreeWidget* resultList() const { return results_; }

    // Members exchanged with the dialog's controls, as the dialog shows them.
    QString directory;       // the folder to search from, ending with '/'
    QString fileName;        // the search pattern
    QString selectedPath;    // full path of the hit chosen last
    QString selectedFolder;  // folder of the hit chosen last, ending with '/'

    void reject() override;

private:
    void OnBrowse();
    void OnSearch();
    void OnItemChanged(const QModelIndex& index);
    void OnWalkFinished();
    void ShowRunningCount();
    void SetWalking(bool walking);

    QPushButton* goTo_;
    QTreeWidget* results_;
    QLineEdit* fileNameEdit_;
    QLineEdit* directoryEdit_;
    QPushButton* search_;
    QPushButton* browse_;
    QPushButton* cancel_;
    QLabel* progress_;
    QTimer* progressTimer_;
    SearchWorker* worker_;
    bool waitCursor_ = false;
    bool filling_ = false;
};
