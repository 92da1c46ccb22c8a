#pragma once
// The viewer's tools bar (template 147): five buttons that start the publishing
// tools on the selected movie, and the button that shows or hides the info panel.

#include "controls/CDialogBarEnh.h"

class CHotBitmapButton;

class CToolsBar : public CDialogBarEnh {
    Q_OBJECT
public:
    explicit CToolsBar(QWidget* parent = nullptr);

    CHotBitmapButton* screenSaverButton = nullptr; // 1021
    CHotBitmapButton* executableButton = nullptr; // 1022
    CHotBitmapButton* desktopButton = nullptr; // 1023
    CHotBitmapButton* previewButton = nullptr; // 1024
    CHotBitmapButton* autorunButton = nullptr; // 1025

    /// The message a tool button sends to the main window; 0 for other ids.
    static int MessageFor(int buttonId);

protected:
    bool OnInitBar() override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
};
