#pragma once
// Dialog 168 "Stand Alone Player Creator": the name and the folder of the
// stand-alone player to write.

#include "publish/FileChoosers.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class CStandAloneDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 168 };
    enum ControlId : int {
        IDOK = 1,
        IDCANCEL = 2,
        IDC_NAME = 1010,
        IDC_BROWSE = 1012,
        IDC_DIRECTORY = 1024,
    };
    static constexpr int kNameLimit = 30;

    explicit CStandAloneDlg(QWidget* owner = nullptr);

    /// Shows the dialog modally with the members' texts; IDOK or IDCANCEL.
    int DoModal();
    /// Moves the edit boxes' texts into the members (true) or back (false).
    void UpdateData(bool saveAndValidate);

    QString directory; // the folder to write into, ending with '/'
    QString name; // the player's file name without extension

    /// The folder dialog behind Browse.
    publish::FolderChooser folderChooser = publish::DefaultFolderChooser();

    void OnBrowse();

private:
    QLineEdit* nameEdit_;
    QLineEdit* directoryEdit_;
};
