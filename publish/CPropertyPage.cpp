#include "publish/CPropertyPage.h"

#include "publish/CPropertySheetEnh.h"

#include <QFontMetrics>

CPropertyPage::CPropertyPage(int dialogId, const QString& caption, QWidget* parent)
    : QWizardPage(parent)
    , dialogId_(dialogId)
    , caption_(caption)
{
    // Dialog units: a quarter of the average character width across, an
    // eighth of the character height down.
    const QFontMetrics metrics(font());
    setMinimumSize(kWidthDlu * metrics.averageCharWidth() / 4, kHeightDlu * metrics.height() / 8);
}

int CPropertyPage::nextId() const
{
    const CPropertySheetEnh* sheet = Sheet();
    return sheet ? sheet->PageAfter(dialogId_) : -1;
}

void CPropertyPage::initializePage() { DoDataExchange(false); }

bool CPropertyPage::validatePage()
{
    DoDataExchange(true);
    return true;
}

void CPropertyPage::cleanupPage() { DoDataExchange(true); }

CPropertySheetEnh* CPropertyPage::Sheet() const { return qobject_cast<CPropertySheetEnh*>(wizard()); }
