#include "publish/CPropertySheetEnh.h"

#include "publish/CPropertyPage.h"

#include <algorithm>

CPropertySheetEnh::CPropertySheetEnh(QWidget* parent)
    : QWizard(parent)
{
    // A small caption, as a tool window has.
    setWindowFlag(Qt::Tool);
    setWizardStyle(QWizard::ClassicStyle);
    // The first page never shows Back, also when it is come back to.
    setOption(QWizard::NoBackButtonOnStartPage, true);
    setOption(QWizard::NoDefaultButton, false);
    connect(this, &QWizard::currentIdChanged, this, &CPropertySheetEnh::OnPageChanged);
}

void CPropertySheetEnh::AddPage(CPropertyPage* page)
{
    setPage(page->DialogId(), page);
    order_.push_back(page->DialogId());
    if (order_.size() == 1)
        setStartId(page->DialogId());
}

int CPropertySheetEnh::DoModal() { return exec() == QDialog::Accepted ? ID_WIZFINISH : IDCANCEL; }

int CPropertySheetEnh::PageAfter(int dialogId) const
{
    const auto at = std::find(order_.begin(), order_.end(), dialogId);
    if (at == order_.end() || at + 1 == order_.end())
        return -1;
    return *(at + 1);
}

void CPropertySheetEnh::OnPageChanged(int id)
{
    // In wizard mode the sheet's caption is that of the active page.
    if (const auto* p = qobject_cast<const CPropertyPage*>(page(id)))
        setWindowTitle(p->Caption());
}
