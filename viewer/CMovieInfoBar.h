#pragma once
// The viewer's info panel (template 178): captions and values of the movie's
// name, size, version, width, height, frame rate and frame count.

#include "controls/CDialogBarEnh.h"

class CInfoLabel;

class CMovieInfoBar : public CDialogBarEnh {
    Q_OBJECT
public:
    explicit CMovieInfoBar(QWidget* parent = nullptr);

    // Captions 1051, 1045-1050.
    CInfoLabel* nameCaption = nullptr;
    CInfoLabel* sizeCaption = nullptr;
    CInfoLabel* versionCaption = nullptr;
    CInfoLabel* widthCaption = nullptr;
    CInfoLabel* heightCaption = nullptr;
    CInfoLabel* fpsCaption = nullptr;
    CInfoLabel* framesCaption = nullptr;
    // Values 1038-1044.
    CInfoLabel* nameValue = nullptr;
    CInfoLabel* sizeValue = nullptr;
    CInfoLabel* versionValue = nullptr;
    CInfoLabel* widthValue = nullptr;
    CInfoLabel* heightValue = nullptr;
    CInfoLabel* fpsValue = nullptr;
    CInfoLabel* framesValue = nullptr;

protected:
    bool OnInitBar() override;
    void paintEvent(QPaintEvent*) override;
};
