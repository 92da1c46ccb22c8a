#pragma once
// The installer's question: what is about to be installed (name, author,
// copyright and description, as plain text) and whether to install it.

#include "programs/InstallerPackage.h"

#include <QDialog>

class QLabel;
class QPushButton;

class CInstallerDlg : public QDialog {
    Q_OBJECT
public:
    explicit CInstallerDlg(const publish::InstallSettings& settings, QWidget* parent = nullptr);

    /// The texts shown, for checking.
    QString NameText() const;
    QString AuthorText() const;
    QString CopyrightText() const;
    QString DescriptionText() const;
    QPushButton* InstallButton() const { return install_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    QLabel* name_;
    QLabel* author_;
    QLabel* copyright_;
    QLabel* description_;
    QPushButton* install_;
    QPushButton* cancel_;
};
