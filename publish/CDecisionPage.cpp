#include "publish/CDecisionPage.h"

#include "controls/DialogTemplate.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QGroupBox* ChoiceBox(QRadioButton* radio, const QString& text, QWidget* parent)
{
    auto* box = new QGroupBox(parent);
    auto* label = new QLabel(text, box);
    label->setWordWrap(true);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(radio);
    layout->addWidget(label);
    return box;
}

} // namespace

CDecisionPage::CDecisionPage(QWidget* parent)
    : CPropertyPage(IDD, QStringLiteral("Installation Type"), parent)
{
    installer_ = new QRadioButton(QStringLiteral("Installer"), this);
    controls::SetControlId(installer_, IDC_INSTALLER);
    local_ = new QRadioButton(QStringLiteral("Local Install"), this);
    controls::SetControlId(local_, IDC_LOCAL_INSTALL);
    auto* group = new QButtonGroup(this);
    group->addButton(installer_, 0);
    group->addButton(local_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ChoiceBox(installer_,
        QStringLiteral("This option allows you to create an executable program that will install your "
                       "content onto a Windows Compatible computer."),
        this));
    layout->addWidget(ChoiceBox(local_,
        QStringLiteral("A local install will skip the creation of an executable file and automatically "
                       "install your content onto your computer."),
        this));
    layout->addStretch(1);
}

void CDecisionPage::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate)
        installType = local_->isChecked() ? 1 : 0;
    else
        (installType == 1 ? local_ : installer_)->setChecked(true);
}

int CDecisionPage::nextId() const { return local_->isChecked() ? localPage : CPropertyPage::nextId(); }
