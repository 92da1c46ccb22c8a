#include "publish/CSSWPage2.h"

#include "controls/DialogTemplate.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

using controls::SetControlId;

CSSWPage2::CSSWPage2(QWidget* parent)
    : CPropertyPage(IDD, QStringLiteral("Author Information"), parent)
{
    authorEdit_ = new QLineEdit(this);
    authorEdit_->setMaxLength(kAuthorLimit);
    SetControlId(authorEdit_, IDC_AUTHOR);
    copyrightEdit_ = new QLineEdit(this);
    copyrightEdit_->setMaxLength(kCopyrightLimit);
    SetControlId(copyrightEdit_, IDC_COPYRIGHT);
    descriptionEdit_ = new QPlainTextEdit(this);
    descriptionEdit_->setTabChangesFocus(true);
    SetControlId(descriptionEdit_, IDC_DESCRIPTION);
    connect(descriptionEdit_, &QPlainTextEdit::textChanged, this, &CSSWPage2::KeepDescriptionInLimit);

    auto* intro = new QLabel(QStringLiteral("Provide author information.  This information is displayed "
                                            "during the installation process."),
        this);
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(intro, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Author:"), this), 1, 0);
    grid->addWidget(authorEdit_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Copyright:"), this), 2, 0);
    grid->addWidget(copyrightEdit_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Description:"), this), 3, 0, Qt::AlignTop);
    grid->addWidget(descriptionEdit_, 3, 1);
    grid->setRowStretch(3, 1);
}

void CSSWPage2::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate) {
        author = authorEdit_->text();
        copyright = copyrightEdit_->text();
        description = descriptionEdit_->toPlainText();
    } else {
        authorEdit_->setText(author);
        copyrightEdit_->setText(copyright);
        descriptionEdit_->setPlainText(description);
    }
}

void CSSWPage2::KeepDescriptionInLimit()
{
    const QString text = descriptionEdit_->toPlainText();
    if (text.size() <= kDescriptionLimit)
        return;
    // What was typed or pasted past the limit is dropped, as an edit with a
    // text limit refuses it; the cursor stays where the input ended.
    QTextCursor cursor = descriptionEdit_->textCursor();
    const int excess = int(text.size()) - kDescriptionLimit;
    const int end = cursor.position();
    const int start = std::max(0, end - excess);
    QString kept = text;
    kept.remove(start, end - start);
    if (kept.size() > kDescriptionLimit)
        kept.truncate(kDescriptionLimit);
    const QSignalBlocker block(descriptionEdit_);
    descriptionEdit_->setPlainText(kept);
    cursor = descriptionEdit_->textCursor();
    cursor.setPosition(std::min(start, int(kept.size())));
    descriptionEdit_->setTextCursor(cursor);
}
