#include "publish/CSSWPage3.h"

#include "controls/DialogTemplate.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

CSSWPage3::CSSWPage3(QWidget* parent)
    : CPropertyPage(IDD, QStringLiteral("Screen Saver Settings"), parent)
{
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setMaxLength(kNameLimit);
    controls::SetControlId(nameEdit_, IDC_NAME);

    auto* grid = new QGridLayout(this);
    auto* intro = new QLabel(QStringLiteral("Specify a name for the Screen Saver."), this);
    intro->setWordWrap(true);
    auto* note = new QLabel(QStringLiteral("This value will be seen in Windows Control Panel for screen savers."), this);
    note->setWordWrap(true);
    grid->addWidget(intro, 0, 0, 1, 3);
    grid->addWidget(note, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Name:"), this), 2, 0);
    grid->addWidget(nameEdit_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral(".SCR"), this), 2, 2);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
}

void CSSWPage3::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate)
        name = nameEdit_->text();
    else
        nameEdit_->setText(name);
}
