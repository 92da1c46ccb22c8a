#pragma once
// Wizard page 140 "Screen Saver Settings": the screen saver's name.

#include "publish/CPropertyPage.h"

class QLineEdit;

class CSSWPage3 : public CPropertyPage {
    Q_OBJECT
public:
    enum { IDD = 140 };
    enum ControlId : int { IDC_NAME = 1010 };
    static constexpr int kNameLimit = 30;

    explicit CSSWPage3(QWidget* parent = nullptr);

    void DoDataExchange(bool saveAndValidate) override;
    /// The last page: Finish.
    int nextId() const override { return -1; }

    QString name;

private:
    QLineEdit* nameEdit_;
};
