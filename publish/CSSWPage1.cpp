#include "publish/CSSWPage1.h"

#include "controls/DialogTemplate.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using controls::SetControlId;

CSSWPage1::CSSWPage1(QWidget* parent)
    : CPropertyPage(IDD, QStringLiteral("Installer Information"), parent)
{
    fileNameEdit_ = new QLineEdit(this);
    fileNameEdit_->setMaxLength(kFileNameLimit);
    SetControlId(fileNameEdit_, IDC_FILE_NAME);
    locationEdit_ = new QLineEdit(this);
    locationEdit_->setReadOnly(true);
    SetControlId(locationEdit_, IDC_LOCATION);
    splashEdit_ = new QLineEdit(this);
    splashEdit_->setReadOnly(true);
    SetControlId(splashEdit_, IDC_SPLASH_FILE);
    auto* browseLocation = new QPushButton(QStringLiteral("Browse"), this);
    SetControlId(browseLocation, IDC_BROWSE_LOCATION);
    connect(browseLocation, &QPushButton::clicked, this, &CSSWPage1::OnBrowseLocation);
    auto* browseSplash = new QPushButton(QStringLiteral("Browse"), this);
    SetControlId(browseSplash, IDC_BROWSE_SPLASH);
    connect(browseSplash, &QPushButton::clicked, this, &CSSWPage1::OnBrowseSplash);

    auto* grid = new QGridLayout(this);
    int row = 0;
    auto wide = [&](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        grid->addWidget(label, row++, 0, 1, 4);
    };
    wide(QStringLiteral("Specify the name of the installer."));
    grid->addWidget(new QLabel(QStringLiteral("File Name:"), this), row, 0);
    grid->addWidget(fileNameEdit_, row, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral(".EXE"), this), row++, 3);
    wide(QStringLiteral("Specify the location to create the installer."));
    grid->addWidget(new QLabel(QStringLiteral("Location:"), this), row++, 0);
    grid->addWidget(new QLabel(QStringLiteral("Dir:"), this), row, 0, Qt::AlignRight);
    grid->addWidget(locationEdit_, row, 1, 1, 2);
    grid->addWidget(browseLocation, row++, 3);
    wide(QStringLiteral("Specify a file to display as a splash screen during installation"));
    grid->addWidget(new QLabel(QStringLiteral("Splash Screen:"), this), row++, 0);
    grid->addWidget(new QLabel(QStringLiteral("File:"), this), row, 0, Qt::AlignRight);
    grid->addWidget(splashEdit_, row, 1, 1, 2);
    grid->addWidget(browseSplash, row++, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
}

void CSSWPage1::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate) {
        fileName = fileNameEdit_->text();
        location = locationEdit_->text();
        splashFile = splashEdit_->text();
    } else {
        fileNameEdit_->setText(fileName);
        locationEdit_->setText(location);
        splashEdit_->setText(splashFile);
    }
}

void CSSWPage1::OnBrowseLocation()
{
    DoDataExchange(true);
    QString chosen = location;
    if (folderChooser && folderChooser(chosen, this, QString())) {
        location = chosen;
        DoDataExchange(false);
    }
}

void CSSWPage1::OnBrowseSplash()
{
    DoDataExchange(true);
    const QString chosen = fileChooser ? fileChooser(this, QString::fromLatin1(kSplashFilter)) : QString();
    if (!chosen.isEmpty()) {
        splashFile = chosen;
        DoDataExchange(false);
    }
}
