#include "programs/CInstallerDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Text from the package is shown as it stands: never read as markup.
QLabel* PlainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

CInstallerDlg::CInstallerDlg(const publish::InstallSettings& settings, QWidget* parent)
    : QDialog(parent)
{
    const bool saver = settings.installType == "SS";
    const QString name = QString::fromStdString(settings.name);
    setWindowTitle(saver ? QStringLiteral("Screen Saver Installer") : QStringLiteral("Active Desktop Installer"));

    name_ = PlainLabel(name, this);
    QFont bold = name_->font();
    bold.setBold(true);
    name_->setFont(bold);
    author_ = PlainLabel(QString::fromStdString(settings.author), this);
    copyright_ = PlainLabel(QString::fromStdString(settings.copyright), this);
    description_ = PlainLabel(QString::fromStdString(publish::DecodeDescription(settings.description)), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), name_);
    form->addRow(QStringLiteral("Author:"), author_);
    form->addRow(QStringLiteral("Copyright:"), copyright_);
    form->addRow(QStringLiteral("Description:"), description_);

    auto* question = PlainLabel(saver ? QStringLiteral("Install this screen saver for your account?")
                                      : QStringLiteral("Install this active desktop for your account?"),
        this);

    auto* buttons = new QDialogButtonBox(this);
    install_ = buttons->addButton(QStringLiteral("Install"), QDialogButtonBox::AcceptRole);
    install_->setDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addWidget(question);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

QString CInstallerDlg::NameText() const { return name_->text(); }
QString CInstallerDlg::AuthorText() const { return author_->text(); }
QString CInstallerDlg::CopyrightText() const { return copyright_->text(); }
QString CInstallerDlg::DescriptionText() const { return description_->text(); }
