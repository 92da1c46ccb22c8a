#pragma once
// Dialog templates: the fixed layout of a bar's controls, looked up by number,
// and the control ids that tie a window to its entry in the template.

#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

class QWidget;

namespace controls {

/// Static-control style bits as the templates carry them.
enum StaticStyle : unsigned {
    SS_LEFT = 0x0000,
    SS_CENTER = 0x0001,
    SS_RIGHT = 0x0002,
    SS_LEFTNOWORDWRAP = 0x000C,
    SS_TYPEMASK = 0x001F,
    SS_CENTERIMAGE = 0x0200,
};

enum class ControlKind {
    OwnerDrawButton, // a picture button (CHotBitmapButton)
    PushButton, // a plain push button with a text
    Static, // a text label (CInfoLabel)
    Trackbar, // a horizontal slider without tick marks (CTransparentSlider)
};

struct ControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    QString caption;
    QRect rect; // pixels, in the bar's client area
    unsigned style = 0;
};

struct DialogTemplate {
    int id = 0;
    QSize size; // the bar's size when it is made
    std::vector<ControlTemplate> controls;
};

/// The template numbered `id`, or nullptr when there is none.
const DialogTemplate* FindDialogTemplate(int id);

/// Adds (or replaces) a template, for bars whose template lives with their owner.
void RegisterDialogTemplate(const DialogTemplate& t);

/// Makes the template's controls as children of `parent`, each tagged with its id.
void CreateTemplateControls(const DialogTemplate& t, QWidget* parent);

/// Tags a window with its control id.
void SetControlId(QWidget* w, int id);
/// The control id of a window; 0 when it has none.
int ControlId(const QWidget* w);
/// The direct child of `parent` with control id `id`, or nullptr.
QWidget* GetDlgItem(const QWidget* parent, int id);

} // namespace controls
