#include "app/RecentFolders.h"

#include "app/SettingsStore.h"

#include <QDir>
#include <QFile>

QString RecentFolders::Normalized(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    return QDir::cleanPath(folder);
}

QStringList RecentFolders::Load()
{
    QStringList folders;
    for (const std::string& stored : SettingsStore().GetRecentFolders()) {
        const QString folder = Normalized(QFile::decodeName(QByteArray::fromStdString(stored)));
        if (!folder.isEmpty() && !folders.contains(folder))
            folders.append(folder);
        if (folders.size() == kMaxCount)
            break;
    }
    return folders;
}

QStringList RecentFolders::Add(const QString& folder)
{
    const QString entry = Normalized(folder);
    QStringList folders = Load();
    if (entry.isEmpty())
        return folders;
    if (!folders.isEmpty() && folders.first() == entry)
        return folders; // already the newest: nothing to store
    folders.removeAll(entry);
    folders.prepend(entry);
    while (folders.size() > kMaxCount)
        folders.removeLast();
    Store(folders);
    return folders;
}

QStringList RecentFolders::Remove(const QString& folder)
{
    QStringList folders = Load();
    if (folders.removeAll(Normalized(folder)) > 0)
        Store(folders);
    return folders;
}

void RecentFolders::Clear()
{
    Store({});
}

void RecentFolders::Store(const QStringList& folders)
{
    std::vector<std::string> texts;
    for (const QString& folder : folders)
        texts.push_back(QFile::encodeName(folder).toStdString());
    SettingsStore().SetRecentFolders(texts);
}
