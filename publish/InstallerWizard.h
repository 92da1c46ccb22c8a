#pragma once
// The installation wizard the screen saver and active desktop tools share:
// the decision page, the installer's two pages (place and texts), then the
// tool's own last page. The movie's folder is the installer's first place.

#include "publish/InstallerChoices.h"

#include <string>

class CDecisionPage;
class CPropertyPage;
class CPropertySheetEnh;
class CSSWPage1;
class CSSWPage2;
class QWidget;

namespace publish {

class InstallerWizard {
public:
    InstallerWizard(QWidget* parent, const std::string& moviePath);
    ~InstallerWizard();
    InstallerWizard(const InstallerWizard&) = delete;
    InstallerWizard& operator=(const InstallerWizard&) = delete;

    /// The tool's own page, last; "install on this computer" skips to it.
    void AddLastPage(CPropertyPage* page, int pageId);
    CPropertySheetEnh& Sheet() { return *sheet_; }

    /// Runs the wizard; true when the user finished it, with the shared pages' choices.
    bool Run(InstallerChoices& choices);

private:
    CPropertySheetEnh* sheet_;
    CDecisionPage* decision_;
    CSSWPage1* page1_;
    CSSWPage2* page2_;
};

} // namespace publish
