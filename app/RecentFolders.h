#pragma once
// The folders opened last, newest first, as the File menu lists them: at most
// ten, each once, kept in the settings ("RecentFolders") from one run to the
// next.

#include <QString>
#include <QStringList>

class RecentFolders {
public:
    static constexpr int kMaxCount = 10;

    /// The stored list (at most kMaxCount, without repeats).
    static QStringList Load();
    /// `folder` becomes the newest entry (an entry for the same folder goes),
    /// the oldest beyond kMaxCount drop off; stored at once. The new list.
    static QStringList Add(const QString& folder);
    /// Takes `folder` off the list; stored at once. The new list.
    static QStringList Remove(const QString& folder);
    static void Clear();

    /// A folder as the list keeps it: cleaned, without a trailing slash
    /// ("/" stays "/").
    static QString Normalized(const QString& folder);

private:
    static void Store(const QStringList& folders);
};
