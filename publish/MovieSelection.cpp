#include "publish/MovieSelection.h"

#include <QMessageBox>

namespace publish {

bool CheckMovieSelected(QWidget* parent, const QString& selectedMoviePath)
{
    if (!selectedMoviePath.isEmpty())
        return true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Kelvane"), QString::fromLatin1(kSelectMovieText),
        QMessageBox::Ok, parent);
    box.exec();
    return false;
}

} // namespace publish
