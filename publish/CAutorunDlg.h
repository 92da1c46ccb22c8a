#pragma once
// Dialog 173 "Autorun Creator": the player's name, the folder to write the
// autorun files into and an optional icon file.

#include "publish/FileChoosers.h"

#include <QDialog>
#include <QString>

class QLineEdit;

class CAutorunDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 173 };
    enum ControlId : int {
        IDOK = 1,
        IDCANCEL = 2,
        IDC_NAME = 1010,
        IDC_BROWSE = 1012,
        IDC_BROWSE_ICON = 1013,
        IDC_DIRECTORY = 1024,
        IDC_ICON_FILE = 1032,
    };
    /// The icon resource shown as "Default Icon:".
    static constexpr int IDI_DEFAULT_ICON = 171;
    static constexpr int kNameLimit = 30;
    static constexpr char kIconFilter[] = "Icon Files (*.ico)|*.ico||";

    explicit CAutorunDlg(QWidget* owner = nullptr);

    /// Shows the dialog modally with the members' texts; IDOK or IDCANCEL.
    int DoModal();
    /// Moves the edit boxes' texts into the members (true) or back (false).
    void UpdateData(bool saveAndValidate);

    QString directory; // the folder to write into, ending with '/'
    QString name; // the player's file name without extension
    QString iconFile; // full path of the chosen icon, empty for the default icon

    publish::FolderChooser folderChooser = publish::DefaultFolderChooser();
    publish::FileChooser fileChooser = publish::DefaultFileChooser();

    void OnBrowse();
    void OnBrowseIcon();

private:
    QLineEdit* nameEdit_;
    QLineEdit* directoryEdit_;
    QLineEdit* iconEdit_;
};
