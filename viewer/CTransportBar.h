#pragma once
// The viewer's transport bar (template 132): Restart, Stop and Play, and the
// position slider (control 1003), which stretches with the bar.

#include "controls/CDialogBarEnh.h"

class CHotBitmapButton;
class CTransparentSlider;

/// Slider notification codes as the bar reports them.
enum SliderCode : int {
    TB_PAGEUP = 2,
    TB_PAGEDOWN = 3,
    TB_THUMBPOSITION = 4,
    TB_THUMBTRACK = 5,
    TB_ENDTRACK = 8,
};

class CTransportBar : public CDialogBarEnh {
    Q_OBJECT
public:
    explicit CTransportBar(QWidget* parent = nullptr);

    CHotBitmapButton* restartButton = nullptr; // 1000
    CHotBitmapButton* stopButton = nullptr; // 1001
    CHotBitmapButton* playButton = nullptr; // 1002
    /// The frame slider; attached to control 1003, so the ramp shows behind it.
    CTransparentSlider* slider = nullptr;

    /// Sets the slider's position without reporting it as a user's seek.
    void SetPosition(int position);

signals:
    /// A horizontal-scroll notification of the slider: its code and position.
    void hScroll(int code, int position);

protected:
    bool OnInitBar() override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    bool settingPosition_ = false;
};
