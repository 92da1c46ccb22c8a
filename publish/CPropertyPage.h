#pragma once
// One page of the installation wizard: a dialog template's controls bound to
// the page's fields.
//
// The page moves its fields into its controls when it is entered and takes
// the controls' texts back whenever it is left, by Next, Back or Finish, so
// the fields of every page a user visited hold what was typed.

#include <QWizardPage>

class CPropertySheetEnh;

class CPropertyPage : public QWizardPage {
    Q_OBJECT
public:
    /// Pages are 186 x 151 dialog units.
    static constexpr int kWidthDlu = 186;
    static constexpr int kHeightDlu = 151;

    CPropertyPage(int dialogId, const QString& caption, QWidget* parent = nullptr);

    /// The page's dialog template id; the wizard knows the page by it.
    int DialogId() const { return dialogId_; }
    /// The text the sheet shows as its caption while the page is active.
    const QString& Caption() const { return caption_; }

    /// Moves the controls' texts into the fields (true) or the fields into the
    /// controls (false).
    virtual void DoDataExchange(bool saveAndValidate) = 0;

    /// The page that Next leads to: by default the page added after this one.
    int nextId() const override;

protected:
    void initializePage() override;
    bool validatePage() override;
    void cleanupPage() override;

    CPropertySheetEnh* Sheet() const;

private:
    int dialogId_;
    QString caption_;
};
