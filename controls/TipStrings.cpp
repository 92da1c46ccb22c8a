#include "controls/TipStrings.h"

namespace controls {

QString TipString(int id)
{
    switch (id) {
    case 61448:
        return QStringLiteral("Search for Flash Movies");
    case 61449:
        return QStringLiteral("Help");
    case 61450:
        return QStringLiteral("Delete Flash Movie");
    case 61451:
        return QStringLiteral("Cycle Through Views");
    case 61452:
        return QStringLiteral("Volume Control");
    case 61453:
        return QStringLiteral("Dravik Online");
    case 61454:
        return QStringLiteral("Create a Screen Saver");
    case 61455:
        return QStringLiteral("Create a Stand Alone Player");
    case 61456:
        return QStringLiteral("Create a Desktop");
    case 61457:
        return QStringLiteral("Create Autorun Files");
    case 61458:
        return QStringLiteral("Preview in Browser");
    case 61465:
        return QStringLiteral("Back to last directory");
    case 61466:
        return QStringLiteral("Forward to next directory");
    case 61467:
        return QStringLiteral("Up one directory");
    default:
        return QString();
    }
}

} // namespace controls
