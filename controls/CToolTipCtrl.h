#pragma once
// A tooltip attached to one window: a list of tools (id, rectangle, text) and an
// active flag. Messages of the window are relayed to it; a tooltip request over
// an active tool's rectangle shows that tool's text.

#include <QRect>
#include <QString>

#include <vector>

class QEvent;
class QWidget;

class CToolTipCtrl {
public:
    /// Makes the tooltip window for `parent`; a tooltip is made once.
    bool Create(QWidget* parent);
    bool exists() const { return parent_ != nullptr; }

    /// Number of tools the tooltip holds.
    int GetToolCount() const { return int(tools_.size()); }
    /// Adds a tool covering `rect` of the parent, with `text`.
    bool AddTool(const QString& text, const QRect& rect, int id);
    /// Changes the text of tool `id`; nothing when there is no such tool.
    void UpdateTipText(const QString& text, int id);
    /// The text of tool `id`, or a null text.
    QString GetText(int id) const;
    void Activate(bool active);
    bool isActive() const { return active_; }

    /// Passes one of the parent's events on; returns true when it showed a tip.
    bool RelayEvent(QEvent* event);

private:
    struct Tool {
        int id;
        QRect rect;
        QString text;
    };
    QWidget* parent_ = nullptr;
    std::vector<Tool> tools_;
    bool active_ = false;
};
