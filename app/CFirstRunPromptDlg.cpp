#include "app/CFirstRunPromptDlg.h"

#include "app/SettingsStore.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CFirstRunPromptDlg::CFirstRunPromptDlg(Kind kind, QWidget* parent) : QDialog(parent), promptKind(kind)
{
    setObjectName(kind == Overview ? QStringLiteral("204") : QStringLiteral("207"));
    setWindowTitle(kind == Overview ? QStringLiteral("Overview") : QStringLiteral("Free SWF Library"));
    setModal(true);

    auto* text = new QLabel(this);
    text->setWordWrap(true);
    if (kind == Overview)
        text->setText(QStringLiteral("Would you like to watch the overview? (You must be connected to the Internet "
                                     "to watch the overview.)"));
    else
        text->setText(QStringLiteral("Would you like to download the rest of the free SWF library?\n"
                                     "(You must be connected to the Internet.)"));
    text->setMinimumWidth(320);

    doNotAskBox = new QCheckBox(QStringLiteral("Do not ask me again."), this);
    doNotAskBox->setObjectName(QStringLiteral("1058"));

    yesButton = new QPushButton(QStringLiteral("Yes"), this);
    yesButton->setObjectName(QStringLiteral("1"));
    yesButton->setDefault(true);
    noButton = new QPushButton(QStringLiteral("No"), this);
    noButton->setObjectName(QStringLiteral("2"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yesButton);
    buttons->addWidget(noButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(doNotAskBox);
    layout->addLayout(buttons);

    connect(yesButton, &QPushButton::clicked, this, [this] { CloseWith(IDYES_BUTTON); });
    connect(noButton, &QPushButton::clicked, this, [this] { CloseWith(IDNO_BUTTON); });
}

// Escape and the close box count as "No".
void CFirstRunPromptDlg::reject() { CloseWith(IDNO_BUTTON); }

void CFirstRunPromptDlg::CloseWith(int result)
{
    doNotAsk = doNotAskBox->isChecked() ? 1 : 0;
    SettingsStore store;
    const int32_t ask = doNotAsk ? 0 : 1;
    if (promptKind == Overview)
        store.SetShowDemo(ask);
    else
        store.SetShowSwfDownload(ask);
    done(result);
}
