#pragma once
// The explorer's navigation bar (template 181): Back, Forward and Up.

#include "controls/CDialogBarEnh.h"

class CHotBitmapButton;

class CDirNavBar : public CDialogBarEnh {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 181;
    static constexpr int IDC_DIRBACK = 1057;
    static constexpr int IDC_DIRNEXT = 1058;
    static constexpr int IDC_DIRUP = 1059;

    explicit CDirNavBar(QWidget* parent = nullptr);

    void EnableButton(int id, bool enabled);
    bool IsButtonEnabled(int id) const;
    CHotBitmapButton* button(int id) const;

    CHotBitmapButton* backButton = nullptr; // 1057
    CHotBitmapButton* nextButton = nullptr; // 1058
    CHotBitmapButton* upButton = nullptr; // 1059

protected:
    /// Attaches the three buttons and their tooltips; Back and Forward start disabled.
    bool OnInitBar() override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
};
