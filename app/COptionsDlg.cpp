#include "app/COptionsDlg.h"

#include "app/SettingsStore.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

COptionsDlg::COptionsDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("180"));
    setWindowTitle(QStringLiteral("Options"));

    autoPlayBox = new QCheckBox(QStringLiteral("Auto Play Thumbnails"), this);
    autoPlayBox->setObjectName(QStringLiteral("1056"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &COptionsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COptionsDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(autoPlayBox);
    layout->addWidget(buttons);

    // Every value other than 0 means the thumbnails play, a missing one (-1)
    // included, so the box shows all of them ticked.
    autoPlay = SettingsStore().GetAutoPlay();
    autoPlayBox->setChecked(autoPlay != 0);
}

void COptionsDlg::accept()
{
    autoPlay = autoPlayBox->isChecked() ? 1 : 0;
    SettingsStore().SetAutoPlay(autoPlay);
    QDialog::accept();
}
