#pragma once
// What a newly installed screen saver shows: the movie playing in a small
// preview, whether XScreenSaver now runs it, and a button to try it full
// screen.

#include <QDialog>

#include <cstdint>
#include <vector>

class MovieView;
class QLabel;

class SaverPreviewDialog : public QDialog {
    Q_OBJECT
public:
    SaverPreviewDialog(const QString& name, const QString& status, QWidget* parent = nullptr);

    bool LoadMovie(const std::vector<std::uint8_t>& bytes);
    MovieView* Preview() const { return preview_; }
    QString StatusText() const;

private:
    void OnTryFullScreen();

    MovieView* preview_;
    QLabel* status_;
    std::vector<std::uint8_t> movie_;
};
