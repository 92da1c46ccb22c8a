#include "publish/CDesktopSettingsPage.h"

#include "controls/DialogTemplate.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using controls::SetControlId;

CDesktopSettingsPage::CDesktopSettingsPage(QWidget* parent)
    : CPropertyPage(IDD, QStringLiteral("Desktop Settings"), parent)
{
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setMaxLength(kNameLimit);
    SetControlId(nameEdit_, IDC_NAME);
    imageEdit_ = new QLineEdit(this);
    imageEdit_->setReadOnly(true);
    SetControlId(imageEdit_, IDC_PREVIEW_IMAGE);
    auto* browse = new QPushButton(QStringLiteral("Browse"), this);
    SetControlId(browse, IDC_BROWSE_IMAGE);
    connect(browse, &QPushButton::clicked, this, &CDesktopSettingsPage::OnBrowseImage);

    auto* grid = new QGridLayout(this);
    int row = 0;
    auto wide = [&](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        grid->addWidget(label, row++, 0, 1, 3);
    };
    wide(QStringLiteral("Specify a name for the active desktop."));
    wide(QStringLiteral("This value will be seen in Windows Control Panel for backgrounds."));
    grid->addWidget(new QLabel(QStringLiteral("Name:"), this), row, 0);
    grid->addWidget(nameEdit_, row++, 1, 1, 2);
    wide(QStringLiteral("Specify an image to display in the preview window."));
    wide(QStringLiteral("Windows displays a preview of the desktop when the item is first selected from the "
                        "list."));
    grid->addWidget(new QLabel(QStringLiteral("File:"), this), row, 0);
    grid->addWidget(imageEdit_, row, 1);
    grid->addWidget(browse, row++, 2);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
}

void CDesktopSettingsPage::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate) {
        name = nameEdit_->text();
        previewImage = imageEdit_->text();
    } else {
        nameEdit_->setText(name);
        imageEdit_->setText(previewImage);
    }
}

void CDesktopSettingsPage::OnBrowseImage()
{
    DoDataExchange(true);
    const QString chosen = fileChooser ? fileChooser(this, QString::fromLatin1(kImageFilter)) : QString();
    if (!chosen.isEmpty()) {
        previewImage = chosen;
        DoDataExchange(false);
    }
}
