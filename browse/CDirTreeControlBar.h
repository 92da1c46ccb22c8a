#pragma once
// The docking bar "Directory Explorer" that hosts the directory explorer.

#include "browse/CDirTreeFrameWnd.h"
#include "controls/CSizingControlBar.h"

class CDirTreeControlBar : public CSizingControlBarG {
    Q_OBJECT
public:
    static constexpr int kBarId = 59426;

    explicit CDirTreeControlBar(QWidget* parent = nullptr);

    CDirTreeFrameWnd frameWnd;

protected:
    int OnCreate() override;
    void OnSize(int cx, int cy) override;
};
