#pragma once
// The main window's button bar (template 128): Help, Delete, Search, Volume,
// View and the maker's logo, on a ramp from greyish blue to near white.

#include "controls/CDialogBarEnh.h"

class CHotBitmapButton;

class CMainDialogBar : public CDialogBarEnh {
    Q_OBJECT
public:
    explicit CMainDialogBar(QWidget* parent = nullptr);

    CHotBitmapButton* helpButton = nullptr; // 1013
    CHotBitmapButton* deleteButton = nullptr; // 1014
    CHotBitmapButton* searchButton = nullptr; // 1015
    CHotBitmapButton* volumeButton = nullptr; // 1017
    CHotBitmapButton* viewButton = nullptr; // 1016
    CHotBitmapButton* logoButton = nullptr; // 1020

protected:
    bool OnInitBar() override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
};
