#pragma once
// The string-table texts of the picture buttons' tooltips, by string id.

#include <QString>

namespace controls {

/// The text of string `id`; an empty text for an id the table does not hold.
QString TipString(int id);

} // namespace controls
