#include "viewer/CVolumeDlg.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <climits>

namespace {

// Dialog units of the dialog's font: a quarter of the average character width
// across, an eighth of the character height down.
QRect DialogUnits(const QFontMetrics& fm, int x, int y, int w, int h)
{
    const int bx = std::max(1, fm.averageCharWidth());
    const int by = std::max(1, fm.height());
    return QRect(x * bx / 4, y * by / 8, std::max(1, w * bx / 4), std::max(1, h * by / 8));
}

int ToSliderInt(uint32_t v) { return int(std::min<uint32_t>(v, uint32_t(INT_MAX))); }

}  // namespace

CVolumeDlg::CVolumeDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
}

CVolumeDlg::CVolumeDlg(QWidget* parent, std::unique_ptr<MixerVolume::Device> device)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), mixer(std::move(device))
{
}

CVolumeDlg::~CVolumeDlg() = default;

bool CVolumeDlg::Create()
{
    if (!slider)
        BuildControls();
    return OnInitDialog();
}

void CVolumeDlg::BuildControls()
{
    setObjectName(QStringLiteral("CVolumeDlg"));
    setModal(false);
    const QFontMetrics fm(font());
    setFixedSize(DialogUnits(fm, 0, 0, 25, 74).size());

    // The modal frame of the popup: a raised border round the whole client area.
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(2);
    frame->setGeometry(rect());

    caption = new QLabel(QStringLiteral("Volume"), this);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption->setGeometry(DialogUnits(fm, 1, 66, 23, 8));

    slider = new QSlider(Qt::Vertical, this);
    slider->setObjectName(QStringLiteral("1053"));
    slider->setTickPosition(QSlider::NoTicks);
    slider->setFocusPolicy(Qt::StrongFocus);
    // Position 0 sits at the top, as on a vertical trackbar; the keys move the
    // thumb the way their arrows point.
    slider->setInvertedAppearance(true);
    slider->setInvertedControls(true);
    slider->setGeometry(DialogUnits(fm, 5, 6, 16, 59));

    closeButton = new QPushButton(QStringLiteral("X"), this);
    closeButton->setObjectName(QStringLiteral("1055"));
    closeButton->setFocusPolicy(Qt::NoFocus);
    closeButton->setGeometry(DialogUnits(fm, 19, 0, 6, 6));
    closeButton->setStyleSheet(QStringLiteral("padding: 0px; margin: 0px;"));

    connect(closeButton, &QPushButton::clicked, this, &CVolumeDlg::OnClose1055);
    connect(slider, &QSlider::valueChanged, this, [this] {
        if (initialised)
            OnVScroll();
    });
}

bool CVolumeDlg::OnInitDialog()
{
    if (!mixer.Open(this)) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Kelvane"), QStringLiteral("Volume control open failed!"),
                        QMessageBox::Ok, parentWidget());
        box.exec();
    } else {
        uint32_t maximum = 0, minimum = 0;
        mixer.GetRange(maximum, minimum);
        slider->setRange(ToSliderInt(minimum), ToSliderInt(maximum));
        uint32_t value = 0;
        if (mixer.GetValue(value)) {
            // The slider runs upside down: the top is full volume.
            const uint32_t position = value <= maximum ? maximum - value : 0;
            slider->setValue(ToSliderInt(position));
            slider->update();
        }
    }
    initialised = true;
    setFocus();
    slider->setFocus();
    return true;
}

void CVolumeDlg::OnVScroll()
{
    // The volume follows the thumb while it is dragged, not only on release.
    const int position = slider->value();
    const int rangeMaximum = slider->maximum();
    mixer.SetValue(uint32_t(std::max(0, rangeMaximum - position)));
}

// The popup's window goes away and the popup frees itself, which closes its
// mixer connection.
void CVolumeDlg::OnClose1055()
{
    hide();
    deleteLater();
}

// Escape and the window manager's close end the popup for good, like its "X",
// rather than leaving a hidden window holding a mixer connection.
void CVolumeDlg::reject() { OnClose1055(); }
