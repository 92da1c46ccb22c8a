#include "publish/InstallerWizard.h"

#include "publish/CDecisionPage.h"
#include "publish/CPropertySheetEnh.h"
#include "publish/CSSWPage1.h"
#include "publish/CSSWPage2.h"
#include "publish/PathParts.h"

namespace publish {

InstallerWizard::InstallerWizard(QWidget* parent, const std::string& moviePath)
    : sheet_(new CPropertySheetEnh(parent))
{
    decision_ = new CDecisionPage(sheet_);
    page1_ = new CSSWPage1(sheet_);
    page2_ = new CSSWPage2(sheet_);
    sheet_->AddPage(decision_);
    sheet_->AddPage(page1_);
    sheet_->AddPage(page2_);
    page1_->location = FromLocalPath(FolderOf(moviePath));
}

InstallerWizard::~InstallerWizard() { delete sheet_; }

void InstallerWizard::AddLastPage(CPropertyPage* page, int pageId)
{
    decision_->localPage = pageId;
    sheet_->AddPage(page);
    sheet_->SetWizardMode();
}

bool InstallerWizard::Run(InstallerChoices& choices)
{
    if (sheet_->DoModal() != CPropertySheetEnh::ID_WIZFINISH)
        return false;
    choices = InstallerChoices::FromPages(*decision_, *page1_, *page2_);
    return true;
}

} // namespace publish
