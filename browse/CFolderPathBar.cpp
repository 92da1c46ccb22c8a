#include "browse/CFolderPathBar.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

CFolderPathBar::CFolderPathBar(QWidget* parent)
    : QWidget(parent)
    , edit_(new QLineEdit(this))
    , message_(new QLabel(this))
{
    setObjectName(QStringLiteral("folderPathBar"));
    edit_->setObjectName(QStringLiteral("folderPath"));
    edit_->setPlaceholderText(QStringLiteral("Type or paste a folder's path"));
    edit_->setClearButtonEnabled(true);
    edit_->installEventFilter(this);
    message_->setObjectName(QStringLiteral("folderPathMessage"));
    message_->setWordWrap(true);
    message_->setTextFormat(Qt::PlainText);
    message_->setStyleSheet(QStringLiteral("QLabel { color: #b00020; }"));
    message_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(edit_);
    layout->addWidget(message_);
    connect(edit_, &QLineEdit::returnPressed, this, [this] { emit pathEntered(edit_->text()); });
    connect(edit_, &QLineEdit::textEdited, this, [this] { ShowMessage(QString()); });
}

void CFolderPathBar::SetPath(const QString& folder)
{
    shownPath_ = folder;
    // What the user is typing stays; the field follows the list otherwise.
    if (edit_->hasFocus() && edit_->isModified())
        return;
    edit_->setText(folder);
    edit_->setModified(false);
}

void CFolderPathBar::Reset()
{
    edit_->setText(shownPath_);
    edit_->setModified(false);
    ShowMessage(QString());
}

void CFolderPathBar::ShowMessage(const QString& text)
{
    message_->setText(text);
    message_->setVisible(!text.isEmpty());
}

QString CFolderPathBar::message() const
{
    return message_->isHidden() ? QString() : message_->text();
}

QString CFolderPathBar::ResolveTypedPath(const QString& text, const QString& base)
{
    QString path = text.trimmed();
    if (path.size() >= 2
        && ((path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
            || (path.startsWith(QLatin1Char('\'')) && path.endsWith(QLatin1Char('\'')))))
        path = path.mid(1, path.size() - 2);
    if (path.isEmpty())
        return {};
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(path);
        // file://host/... names a file of another computer.
        if (!url.isLocalFile() || (!url.host().isEmpty() && url.host() != QLatin1String("localhost")))
            return {};
        path = url.toLocalFile();
    } else if (path.contains(QLatin1String("://"))) {
        return {}; // an address of another kind: nothing here can open it
    }
    if (path == QLatin1String("~"))
        path = QDir::homePath();
    else if (path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    if (!QDir::isAbsolutePath(path)) {
        if (base.isEmpty())
            return {};
        path = base + QLatin1Char('/') + path;
    }
    return QDir::cleanPath(path);
}

bool CFolderPathBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Reset();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
