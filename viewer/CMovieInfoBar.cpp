#include "viewer/CMovieInfoBar.h"

#include "controls/CInfoLabel.h"
#include "controls/DialogTemplate.h"

#include <QPainter>

CMovieInfoBar::CMovieInfoBar(QWidget* parent)
    : CDialogBarEnh(parent)
{
}

bool CMovieInfoBar::OnInitBar()
{
    const struct {
        CInfoLabel** label;
        int id;
        bool value;
    } labels[] = {
        { &nameValue, 1038, true },
        { &sizeValue, 1039, true },
        { &versionValue, 1040, true },
        { &widthValue, 1041, true },
        { &heightValue, 1042, true },
        { &fpsValue, 1043, true },
        { &framesValue, 1044, true },
        { &sizeCaption, 1045, false },
        { &versionCaption, 1046, false },
        { &widthCaption, 1047, false },
        { &heightCaption, 1048, false },
        { &fpsCaption, 1049, false },
        { &framesCaption, 1050, false },
        { &nameCaption, 1051, false },
    };
    for (const auto& entry : labels) {
        *entry.label = qobject_cast<CInfoLabel*>(controls::GetDlgItem(this, entry.id));
        if (*entry.label)
            (*entry.label)->MakeTransparent(true);
    }
    for (const auto& entry : labels)
        if (entry.value && *entry.label)
            (*entry.label)->SetCaption(QString());
    return true;
}

void CMovieInfoBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintRamp(painter, size(), 74, 52, true);
}
