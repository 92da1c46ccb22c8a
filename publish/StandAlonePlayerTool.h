#pragma once
// The "Create a Stand Alone Player" command (menu 32794, viewer message 1028).

#include "publish/PublishReport.h"

#include <QString>

class QWidget;

namespace publish {

/// Turns the selected movie into a stand-alone player: asks for its name and
/// folder in dialog 168 (preset to the movie's base name and folder) and, on
/// OK, writes folder + name + ".exe". An empty `selectedMoviePath` shows
/// "Please select a Flash movie." instead. Success and failure both end
/// without a message box; the report says which, and where (empty after
/// Cancel, which writes nothing).
PublishReport RunCreateStandAlonePlayer(QWidget* parent, const QString& selectedMoviePath);

} // namespace publish
