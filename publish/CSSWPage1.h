#pragma once
// Wizard page 138 "Installer Information": the installer's file name, the
// folder to create it in and an optional splash picture.

#include "publish/CPropertyPage.h"
#include "publish/FileChoosers.h"

class QLineEdit;

class CSSWPage1 : public CPropertyPage {
    Q_OBJECT
public:
    enum { IDD = 138 };
    enum ControlId : int {
        IDC_FILE_NAME = 1004,
        IDC_LOCATION = 1005,
        IDC_BROWSE_LOCATION = 1006,
        IDC_SPLASH_FILE = 1011,
        IDC_BROWSE_SPLASH = 1012,
    };
    static constexpr int kFileNameLimit = 30;
    static constexpr char kSplashFilter[]
        = "All Image Files (*.jpg;*.bmp;*.gif)|*.jpg;*.jpeg;*.bmp;*.gif|BMP Files (*.bmp)|*.bmp|JPEG Files "
          "(*.jpg;*.jpeg)|*.jpg;*.jpeg|GIF Files (*.gif)|*.gif||";

    explicit CSSWPage1(QWidget* parent = nullptr);

    void DoDataExchange(bool saveAndValidate) override;

    QString fileName = QStringLiteral("Install");
    QString location; // chosen with Browse: no trailing '/'
    QString splashFile;

    publish::FolderChooser folderChooser = publish::DefaultFolderChooser();
    publish::FileChooser fileChooser = publish::DefaultFileChooser();

    void OnBrowseLocation();
    void OnBrowseSplash();

private:
    QLineEdit* fileNameEdit_;
    QLineEdit* locationEdit_;
    QLineEdit* splashEdit_;
};
