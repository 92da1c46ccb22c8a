#pragma once
// The volume popup (dialog 179): one upside-down vertical slider over the
// speaker volume, a "Volume" caption under it and an "X" that closes it.

#include <QDialog>

#include <memory>

#include "viewer/MixerVolume.h"

class QLabel;
class QPushButton;
class QSlider;

class CVolumeDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 179;
    static constexpr int IDC_VOLUME_SLIDER = 1053;
    static constexpr int IDC_CLOSE = 1055;

    /// A popup on the machine's mixer, owned by `parent`. It frees itself when closed.
    explicit CVolumeDlg(QWidget* parent);
    /// A popup on the given mixer device (tests).
    CVolumeDlg(QWidget* parent, std::unique_ptr<MixerVolume::Device> device);
    ~CVolumeDlg() override;

    /// Builds the window and runs the dialog's initialisation (the mixer is
    /// opened here). The caller then places and shows the popup.
    bool Create();

    QSlider* Slider() const { return slider; }
    QPushButton* CloseButton() const { return closeButton; }
    const MixerVolume& Mixer() const { return mixer; }

protected:
    virtual bool OnInitDialog();
    void OnVScroll();
    void OnClose1055();
    void reject() override;

private:
    void BuildControls();

    MixerVolume mixer;
    QSlider* slider = nullptr;
    QLabel* caption = nullptr;
    QPushButton* closeButton = nullptr;
    bool initialised = false;
};
