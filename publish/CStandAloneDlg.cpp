#include "publish/CStandAloneDlg.h"

#include "controls/DialogTemplate.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using controls::SetControlId;

CStandAloneDlg::CStandAloneDlg(QWidget* owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Stand Alone Player Creator"));

    auto* intro = new QLabel(QStringLiteral("Create a Stand Alone Player out of the SWF file.  Enter a file "
                                            "name and choose a location to save the new file."),
        this);
    intro->setTextFormat(Qt::PlainText);
    intro->setAlignment(Qt::AlignCenter);
    intro->setWordWrap(true);

    nameEdit_ = new QLineEdit(this);
    nameEdit_->setMaxLength(kNameLimit);
    SetControlId(nameEdit_, IDC_NAME);
    directoryEdit_ = new QLineEdit(this);
    directoryEdit_->setReadOnly(true);
    SetControlId(directoryEdit_, IDC_DIRECTORY);
    auto* browse = new QPushButton(QStringLiteral("Browse"), this);
    browse->setAutoDefault(false);
    SetControlId(browse, IDC_BROWSE);
    connect(browse, &QPushButton::clicked, this, &CStandAloneDlg::OnBrowse);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Name:"), this), 0, 0);
    grid->addWidget(nameEdit_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral(".EXE"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Directory:"), this), 1, 0);
    grid->addWidget(directoryEdit_, 1, 1);
    grid->addWidget(browse, 1, 2);
    grid->setColumnMinimumWidth(1, 220);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    SetControlId(ok, IDOK);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    SetControlId(cancel, IDCANCEL);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        UpdateData(true);
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

int CStandAloneDlg::DoModal()
{
    UpdateData(false);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CStandAloneDlg::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate) {
        name = nameEdit_->text();
        directory = directoryEdit_->text();
    } else {
        nameEdit_->setText(name);
        directoryEdit_->setText(directory);
    }
}

void CStandAloneDlg::OnBrowse()
{
    UpdateData(true);
    QString chosen = directory;
    if (folderChooser && folderChooser(chosen, this, QString())) {
        directory = chosen + QLatin1Char('/');
        UpdateData(false);
    }
}
