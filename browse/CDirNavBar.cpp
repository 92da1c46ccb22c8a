#include "browse/CDirNavBar.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

CDirNavBar::CDirNavBar(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    const int ids[3] = {IDC_DIRBACK, IDC_DIRNEXT, IDC_DIRUP};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QToolButton(this);
        b->setAutoRaise(true);
        const int id = ids[i];
        connect(b, &QToolButton::clicked, this, [this, id] { emit commandIssued(id); });
        layout->addWidget(b);
        buttons_[static_cast<std::size_t>(i)] = b;
    }
    layout->addStretch(1);
    OnInitBar();
}

void CDirNavBar::OnInitBar()
{
    const QStyle* s = style();
    button(IDC_DIRBACK)->setIcon(s->standardIcon(QStyle::SP_ArrowBack));
    button(IDC_DIRNEXT)->setIcon(s->standardIcon(QStyle::SP_ArrowForward));
    button(IDC_DIRUP)->setIcon(s->standardIcon(QStyle::SP_FileDialogToParent));
    button(IDC_DIRBACK)->setToolTip(QStringLiteral("Back to last directory"));
    button(IDC_DIRNEXT)->setToolTip(QStringLiteral("Forward to next directory"));
    button(IDC_DIRUP)->setToolTip(QStringLiteral("Up one directory"));
    EnableButton(IDC_DIRNEXT, false);
    EnableButton(IDC_DIRBACK, false);
}

QAbstractButton* CDirNavBar::button(int id) const
{
    const int i = id - IDC_DIRBACK;
    return i >= 0 && i < 3 ? buttons_[static_cast<std::size_t>(i)] : nullptr;
}

void CDirNavBar::EnableButton(int id, bool enabled)
{
    if (QAbstractButton* b = button(id))
        b->setEnabled(enabled);
}

bool CDirNavBar::IsButtonEnabled(int id) const
{
    const QAbstractButton* b = button(id);
    return b && b->isEnabled();
}
