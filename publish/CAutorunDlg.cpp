#include "publish/CAutorunDlg.h"

#include "controls/DialogTemplate.h"
#include "resources/EmbeddedFiles.h"
#include "resources/ResourceIds.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using controls::SetControlId;

namespace {

// The program's icon (an ordinary icon file) as a picture to show.
QPixmap DefaultIconPicture()
{
    const auto icon = resources::FindEmbeddedFile(resources::kTypeGroupIcon, resources::kDefaultIconId);
    QImage image;
    if (icon)
        image.loadFromData(icon->data(), static_cast<int>(icon->size()), "ICO");
    return QPixmap::fromImage(image);
}

} // namespace

CAutorunDlg::CAutorunDlg(QWidget* owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Autorun Creator"));

    auto* intro = new QLabel(QStringLiteral("Create a self running executable out of the SWF file and the "
                                            "files to palce in an autorun CD.  Enter a file name and choose "
                                            "a location to save the new files.  You can also select a new "
                                            "icon or use the defualt."),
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
    iconEdit_ = new QLineEdit(this);
    iconEdit_->setReadOnly(true);
    SetControlId(iconEdit_, IDC_ICON_FILE);

    auto* browse = new QPushButton(QStringLiteral("Browse"), this);
    browse->setAutoDefault(false);
    SetControlId(browse, IDC_BROWSE);
    connect(browse, &QPushButton::clicked, this, &CAutorunDlg::OnBrowse);
    auto* browseIcon = new QPushButton(QStringLiteral("Browse"), this);
    browseIcon->setAutoDefault(false);
    SetControlId(browseIcon, IDC_BROWSE_ICON);
    connect(browseIcon, &QPushButton::clicked, this, &CAutorunDlg::OnBrowseIcon);

    auto* defaultIcon = new QLabel(this);
    defaultIcon->setPixmap(DefaultIconPicture());
    SetControlId(defaultIcon, IDI_DEFAULT_ICON);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Name:"), this), 0, 0);
    grid->addWidget(nameEdit_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral(".EXE"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Directory:"), this), 1, 0);
    grid->addWidget(directoryEdit_, 1, 1);
    grid->addWidget(browse, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Icon:"), this), 2, 0);
    grid->addWidget(iconEdit_, 2, 1);
    grid->addWidget(browseIcon, 2, 2);
    auto* iconRow = new QHBoxLayout;
    iconRow->addWidget(new QLabel(QStringLiteral("Default Icon:"), this));
    iconRow->addWidget(defaultIcon);
    iconRow->addStretch(1);
    grid->addLayout(iconRow, 3, 1);
    grid->setColumnMinimumWidth(1, 240);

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

int CAutorunDlg::DoModal()
{
    UpdateData(false);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CAutorunDlg::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate) {
        name = nameEdit_->text();
        directory = directoryEdit_->text();
        iconFile = iconEdit_->text();
    } else {
        nameEdit_->setText(name);
        directoryEdit_->setText(directory);
        iconEdit_->setText(iconFile);
    }
}

void CAutorunDlg::OnBrowse()
{
    UpdateData(true);
    QString chosen = directory;
    if (folderChooser && folderChooser(chosen, this, QString())) {
        directory = chosen + QLatin1Char('/');
        UpdateData(false);
    }
}

void CAutorunDlg::OnBrowseIcon()
{
    UpdateData(true);
    const QString chosen = fileChooser ? fileChooser(this, QString::fromLatin1(kIconFilter)) : QString();
    if (!chosen.isEmpty()) {
        iconFile = chosen;
        UpdateData(false);
    }
}
