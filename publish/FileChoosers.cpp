#include "publish/FileChoosers.h"

#include "controls/CFolderPicker.h"

#include <QFileDialog>

namespace publish {

FolderChooser DefaultFolderChooser()
{
    return [](QString& path, QWidget* owner, const QString& title) {
        CFolderPicker picker;
        return picker.Browse(path, owner, title);
    };
}

FileChooser DefaultFileChooser()
{
    return [](QWidget* owner, const QString& filter) {
        QFileDialog dialog(owner);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setNameFilters(NameFilters(filter));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
}

QStringList NameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed();
        if (description.isEmpty() && patterns.isEmpty())
            break;
        if (description.endsWith(QLatin1Char(')'))) {
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            if (open >= 0)
                description = description.left(open).trimmed();
        }
        const QStringList list = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        out << description + QStringLiteral(" (") + list.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

} // namespace publish
