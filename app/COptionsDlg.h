#pragma once
// Dialog 180 "Options": whether thumbnails play as soon as they are loaded.

#include <QDialog>

class QCheckBox;

class COptionsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 180;
    static constexpr int IDC_AUTO_PLAY = 1056;

    explicit COptionsDlg(QWidget* parent = nullptr);

    /// "AutoPlay" as read when the dialog opened (-1 when missing), then the
    /// box's state (0 or 1) once "OK" is pressed.
    int autoPlay = -1;

    void accept() override;

    QCheckBox* AutoPlayBox() const { return autoPlayBox; }

private:
    QCheckBox* autoPlayBox = nullptr;
};
