#pragma once
// The "Create Autorun" command (menu 32793, viewer message 1029): the
// stand-alone player, "Autorun.ico" and "Autorun.inf" of an autorun CD.

#include "publish/PublishReport.h"

#include <QString>

#include <string>

class QWidget;

namespace publish {

/// Writes into `directory` (ending with '/'): `name` + ".exe", the stand-alone
/// player of the movie; "Autorun.ico", a copy of `iconFile` or the default
/// icon when it is empty; and "Autorun.inf", the autorun template naming the
/// player. Stops at the first failure (a player that cannot be written writes
/// nothing at all), except that a chosen icon that cannot be copied is passed
/// over. True when all three were written.
bool WriteAutorunFiles(const std::string& moviePath, const std::string& directory, const std::string& name,
    const std::string& iconFile);

/// The whole command: "Please select a Flash movie." for an empty selection;
/// otherwise dialog 173 preset to the movie's folder and base name, and on OK
/// the three files. No message box follows; the report says what was
/// written where (empty after Cancel).
PublishReport RunCreateAutorun(QWidget* parent, const QString& selectedMoviePath);

} // namespace publish
