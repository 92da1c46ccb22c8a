#pragma once
// Wizard page 139 "Author Information": author, copyright and a description
// shown while the content is installed.

#include "publish/CPropertyPage.h"

class QLineEdit;
class QPlainTextEdit;

class CSSWPage2 : public CPropertyPage {
    Q_OBJECT
public:
    enum { IDD = 139 };
    enum ControlId : int { IDC_AUTHOR = 1007, IDC_COPYRIGHT = 1008, IDC_DESCRIPTION = 1009 };
    static constexpr int kAuthorLimit = 50;
    static constexpr int kCopyrightLimit = 50;
    /// Characters of the description, line breaks counted.
    static constexpr int kDescriptionLimit = 255;

    explicit CSSWPage2(QWidget* parent = nullptr);

    void DoDataExchange(bool saveAndValidate) override;

    QString author;
    QString copyright;
    QString description; // as typed: lines separated by line breaks

private:
    void KeepDescriptionInLimit();

    QLineEdit* authorEdit_;
    QLineEdit* copyrightEdit_;
    QPlainTextEdit* descriptionEdit_;
};
