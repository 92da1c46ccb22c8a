#pragma once
// Wizard page 175 "Installation Type": build an installer program, or install
// on this computer at once (which skips the installer pages).

#include "publish/CPropertyPage.h"

class QRadioButton;

class CDecisionPage : public CPropertyPage {
    Q_OBJECT
public:
    enum { IDD = 175 };
    enum ControlId : int { IDC_INSTALLER = 1033, IDC_LOCAL_INSTALL = 1034 };

    explicit CDecisionPage(QWidget* parent = nullptr);

    void DoDataExchange(bool saveAndValidate) override;
    /// The installer page for an installer, the tool's last page (`localPage`)
    /// for a local install.
    int nextId() const override;

    int installType = 0; // 0 = "Installer", 1 = "Local Install"
    int localPage = 0; // dialog id of the tool's last page

private:
    QRadioButton* installer_;
    QRadioButton* local_;
};
