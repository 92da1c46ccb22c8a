#pragma once
// The installation wizard's sheet: the pages in the order they were added,
// run modally, Finish on the last page.

#include <QWizard>

#include <vector>

class CPropertyPage;

class CPropertySheetEnh : public QWizard {
    Q_OBJECT
public:
    /// The sheet's result when the user pressed Finish; anything else is a cancel.
    static constexpr int ID_WIZFINISH = 12325;
    static constexpr int IDCANCEL = 2;

    explicit CPropertySheetEnh(QWidget* parent = nullptr);

    /// Adds a page after those added before; the first one is the start page.
    /// The sheet does not take ownership before it is run: the tools keep
    /// their pages beside the sheet, as the sheet's children.
    void AddPage(CPropertyPage* page);
    /// Wizard mode: Back, Next and Finish instead of tabs (the only mode here).
    void SetWizardMode() { }

    /// Runs the sheet modally: ID_WIZFINISH after Finish, IDCANCEL otherwise.
    int DoModal();

    /// The id of the page added after `dialogId`, or -1 for the last one.
    int PageAfter(int dialogId) const;

private:
    void OnPageChanged(int id);

    std::vector<int> order_;
};
