#pragma once
// The docking bar "Flash Viewer" that hosts the movie viewer. At creation it
// writes the program's preview movie to a temporary file and plays it; the
// file is deleted when the bar goes.

#include "controls/CSizingControlBar.h"
#include "viewer/CFlashWnd.h"

#include <QByteArray>

class CFlashControlBar : public CSizingControlBarG {
    Q_OBJECT
public:
    explicit CFlashControlBar(QWidget* parent = nullptr);
    ~CFlashControlBar() override;

    /// Loads `path` into the viewer at quality "Best".
    void LoadMovie(const QString& path);
    /// Shows the preview movie again.
    void LoadPreview();

    /// The bytes of the preview movie the program carries; empty when missing.
    static QByteArray PreviewMovieBytes();

    CFlashWnd flashWnd;
    QString previewFile;

protected:
    int OnCreate() override;
    void OnSize(int cx, int cy) override;
};
