/*
 * Keeps tip texts by rectangle for one parent widget and shows them through Qt's shared QToolTip.
 * Create() has to succeed before AddTool() or RelayEvent() does anything, and tips appear only
 * after Activate(true).
 */
#include "controls/CToolTipCtrl.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

bool CToolTipCtrl::Create(QWidget* parent)
{
    if (parent_ || !parent)
        return false;
    parent_ = parent;
    return true;
}

bool CToolTipCtrl::AddTool(const QString& text, const QRect& rect, int id)
{
    if (!parent_)
        return false;
    tools_.push_back({ id, rect, text });
    return true;
}

void CToolTipCtrl::UpdateTipText(const QString& text, int id)
{
    for (Tool& tool : tools_)
        if (tool.id == id)
            tool.text = text;
}

QString CToolTipCtrl::GetText(int id) const
{
    for (const Tool& tool : tools_)
        if (tool.id == id)
            return tool.text;
    return QString();
}

void CToolTipCtrl::Activate(bool active)
{
    active_ = active;
    // QToolTip is shared by the whole application, so this hides whichever tip is showing.
    if (!active && parent_ && QToolTip::isVisible())
        QToolTip::hideText();
}

bool CToolTipCtrl::RelayEvent(QEvent* event)
{
    if (!parent_ || event->type() != QEvent::ToolTip)
        return false;
    auto* help = static_cast<QHelpEvent*>(event);
    if (active_) {
        for (const Tool& tool : tools_) {
            // Both sides are in the parent's coordinates; where rectangles overlap, the tool added
            // first wins.
            if (!tool.text.isEmpty() && tool.rect.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), tool.text, parent_, tool.rect);
                return true;
            }
        }
    }
    QToolTip::hideText();
    return false;
}
