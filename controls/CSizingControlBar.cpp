/*
 * Keeps a dock widget's size separately for horizontal docking, vertical docking and floating, and
 * moves those sizes to and from the profile store. CreateBar() must run before LoadSizes() or
 * SaveSizes(), because the section name contains the id it sets. Resizes of the inner client
 * widget are caught by an event filter and passed to OnSize(), which stretches the held child.
 */
#include "controls/CSizingControlBar.h"

#include "controls/CDialogBarEnh.h"
#include "controls/DialogTemplate.h"
#include "platform/ProfileStore.h"

#include <QEvent>
#include <QMainWindow>

#include <algorithm>

CSizingControlBar::CSizingControlBar(QWidget* parent)
    : QDockWidget(parent)
    , client_(new QWidget(this))
{
    setWidget(client_);
    // The client widget is a plain QWidget, so the bar learns of its resizes by filtering its
    // events.
    client_->installEventFilter(this);
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
}

bool CSizingControlBar::CreateBar(const QString& title, QMainWindow* parent, int id, unsigned style)
{
    setWindowTitle(title);
    id_ = id;
    setObjectName(QStringLiteral("SCBar-%1").arg(id));
    controls::SetControlId(this, id);
    if (parent) {
        // If several side bits are set, left wins over right and right over bottom; with none of
        // them the bar docks at the top.
        Qt::DockWidgetArea area = Qt::TopDockWidgetArea;
        if (style & CBRS_ALIGN_LEFT)
            area = Qt::LeftDockWidgetArea;
        else if (style & CBRS_ALIGN_RIGHT)
            area = Qt::RightDockWidgetArea;
        else if (style & CBRS_ALIGN_BOTTOM)
            area = Qt::BottomDockWidgetArea;
        parent->addDockWidget(area, this);
    }
    // The creation hook runs last, so an override already sees the title, the id and the docking.
    return OnCreate() != -1;
}

QString CSizingControlBar::SizesSection(const QString& profile) const
{
    // Profile "Main" with id 5 gives "Main-SCBar-5".
    return QStringLiteral("%1-SCBar-%2").arg(profile).arg(id_);
}

void CSizingControlBar::LoadSizes(const QString& profile)
{
    const std::string section = SizesSection(profile).toStdString();
    auto read = [&](const char* entry, int current, int minimum) {
        // A missing entry falls back to the current size, and the minimum applies after that: a
        // stored sizeHorzCX of 10 becomes 33.
        return std::max(platform::GetProfileInt(section, entry, current), minimum);
    };
    szHorz_ = QSize(read("sizeHorzCX", szHorz_.width(), 33), read("sizeHorzCY", szHorz_.height(), 32));
    szVert_ = QSize(read("sizeVertCX", szVert_.width(), 33), read("sizeVertCY", szVert_.height(), 32));
    szFloat_ = QSize(read("sizeFloatCX", szFloat_.width(), 37), read("sizeFloatCY", szFloat_.height(), 32));
    ApplySizes();
}

void CSizingControlBar::SaveSizes(const QString& profile)
{
    // The size of the current docking is the bar's size now.
    auto* frame = qobject_cast<QMainWindow*>(parentWidget());
    // Only the size for the present state is refreshed. A docked bar that is hidden keeps its
    // remembered sizes, since its geometry then need not reflect the layout.
    if (isFloating())
        szFloat_ = size();
    else if (frame && isVisible()) {
        const Qt::DockWidgetArea area = frame->dockWidgetArea(this);
        if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea)
            szVert_ = size();
        else if (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea)
            szHorz_ = size();
    }
    const std::string section = SizesSection(profile).toStdString();
    platform::WriteProfileInt(section, "sizeHorzCX", szHorz_.width());
    platform::WriteProfileInt(section, "sizeHorzCY", szHorz_.height());
    platform::WriteProfileInt(section, "sizeVertCX", szVert_.width());
    platform::WriteProfileInt(section, "sizeVertCY", szVert_.height());
    platform::WriteProfileInt(section, "sizeFloatCX", szFloat_.width());
    platform::WriteProfileInt(section, "sizeFloatCY", szFloat_.height());
}

void CSizingControlBar::ApplySizes()
{
    if (isFloating()) {
        resize(szFloat_);
        return;
    }
    auto* frame = qobject_cast<QMainWindow*>(parentWidget());
    if (!frame)
        return;
    const Qt::DockWidgetArea area = frame->dockWidgetArea(this);
    const bool vertical = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    // Anything but left or right, including a bar that is not docked, uses the horizontal size.
    const QSize wanted = vertical ? szVert_ : szHorz_;
    // A docked bar is sized by the main window's layout, so the size is requested from the frame,
    // one direction at a time.
    frame->resizeDocks({ this }, { wanted.width() }, Qt::Horizontal);
    frame->resizeDocks({ this }, { wanted.height() }, Qt::Vertical);
}

void CSizingControlBar::OnSize(int cx, int cy)
{
    if (!(scbStyle_ & SCBS_SIZECHILD))
        return;
    // Objects that are not widgets, such as a layout, are skipped, and only the first child widget
    // is stretched.
    for (QObject* o : client_->children()) {
        if (auto* child = qobject_cast<QWidget*>(o)) {
            child->setGeometry(0, 0, cx, cy);
            break;
        }
    }
}

bool CSizingControlBar::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == client_ && e->type() == QEvent::Resize)
        OnSize(client_->width(), client_->height());
    return QDockWidget::eventFilter(watched, e);
}

CSizingControlBarG::CSizingControlBarG(QWidget* parent)
    : CSizingControlBar(parent)
{
    // setFeatures() replaces the whole set, so the base class's movable and floatable flags are
    // repeated here.
    setFeatures(
        QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
}
