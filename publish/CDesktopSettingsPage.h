#pragma once
// Wizard page 177 "Desktop Settings": the active desktop's name and the
// picture shown in the desktop's preview.

#include "publish/CPropertyPage.h"
#include "publish/FileChoosers.h"

class QLineEdit;

class CDesktopSettingsPage : public CPropertyPage {
    Q_OBJECT
public:
    enum { IDD = 177 };
    enum ControlId : int { IDC_NAME = 1010, IDC_PREVIEW_IMAGE = 1035, IDC_BROWSE_IMAGE = 1036 };
    static constexpr int kNameLimit = 30;
    static constexpr char kImageFilter[] = "Image Files (*.bmp;*.gif;*.jpg)|*.bmp;*.gif;*.jpg||";

    explicit CDesktopSettingsPage(QWidget* parent = nullptr);

    void DoDataExchange(bool saveAndValidate) override;
    /// The last page: Finish.
    int nextId() const override { return -1; }

    QString name;
    QString previewImage; // empty for the default preview picture

    publish::FileChooser fileChooser = publish::DefaultFileChooser();

    void OnBrowseImage();

private:
    QLineEdit* nameEdit_;
    QLineEdit* imageEdit_;
};
