#pragma once
// The pictures of the program's picture buttons. Each is named after the
// button's caption followed by one letter: U normal, D pressed, F hover (mouse
// over it), X disabled. The pictures are drawn here, once, on first use.

#include <QImage>
#include <QString>
#include <QStringList>

namespace controls {

/// The picture called `name`, matched without regard to case ("DirBackU" finds
/// DIRBACKU); a null image when the program has no picture of that name.
QImage LoadButtonBitmap(const QString& name);

/// The names of every picture the program carries, in upper case.
QStringList ButtonBitmapNames();

} // namespace controls
