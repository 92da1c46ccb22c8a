#pragma once
// What a publishing command did, in one line for the main window's status
// bar: what was written where, or that it could not be written.

#include <QString>

namespace publish {

struct PublishReport {
    /// Empty when the command ended before writing anything (no movie
    /// selected, Cancel).
    QString text;
    /// True when everything the command makes was written.
    bool written = false;

    bool empty() const { return text.isEmpty(); }
    static PublishReport Written(const QString& text) { return { text, true }; }
    static PublishReport Failed(const QString& text) { return { text, false }; }
};

} // namespace publish
