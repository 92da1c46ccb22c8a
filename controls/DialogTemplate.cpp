/*
 * Describes dialogs as data and builds their child widgets from it. A registry, filled with the
 * built-in templates on first use, maps a template id to its size and controls;
 * CreateTemplateControls() turns each entry into a widget and tags it with its control id.
 * GetDlgItem() later finds the widget by that tag, which is how code such as
 * CHotBitmapButton::AutoLoad() reaches it. The lock covers registry lookups and changes, not the
 * building of widgets.
 */
#include "controls/DialogTemplate.h"

#include "controls/CHotBitmapButton.h"
#include "controls/CInfoLabel.h"
#include "controls/CTransparentSlider.h"

#include <QPushButton>
#include <QWidget>

#include <map>
#include <mutex>

namespace controls {

namespace {

// SetControlId() and ControlId() share this key, so ids written by one are found by the other.
const char* const kIdProperty = "kelvaneControlId";

// The caption of such a button is also the base name of its images, so changing it here changes
// which pictures are loaded.
ControlTemplate Button(int id, const char* caption, int x, int y, int w, int h)
{
    return { id, ControlKind::OwnerDrawButton, QString::fromLatin1(caption), QRect(x, y, w, h), 0 };
}

// SS_LEFT makes the label wrap its text from the top left, so a taller rectangle leaves room for
// more lines: control 1038 is 32 pixels high, the other values 16.
ControlTemplate Text(int id, const char* caption, int x, int y, int w, int h)
{
    return { id, ControlKind::Static, QString::fromLatin1(caption), QRect(x, y, w, h), SS_LEFT };
}

// The program's own bar templates. Sizes are pixels; picture buttons are made
// at their template size and take their picture's size when they are attached.
std::map<int, DialogTemplate> BuiltInTemplates()
{
    std::map<int, DialogTemplate> all;

    // 128: the main window's button bar. The five command buttons are placed by
    // the bar's own right-alignment on every size change.
    all[128] = { 128, QSize(600, 40),
        {
            Button(1020, "Dravik", 4, 5, 156, 29),
            Button(1013, "Help", 400, 2, 36, 36),
            Button(1014, "Delete", 440, 2, 36, 36),
            Button(1015, "Search", 480, 2, 36, 36),
            Button(1017, "Volume", 520, 2, 36, 36),
            Button(1016, "View", 560, 2, 36, 36),
        } };

    // 132: the viewer's transport bar.
    all[132] = { 132, QSize(300, 24),
        {
            Button(1000, "Restart", 4, 5, 18, 15),
            Button(1001, "Stop", 24, 5, 18, 15),
            Button(1002, "Play", 44, 5, 18, 15),
            { 1003, ControlKind::Trackbar, QString(), QRect(66, 2, 229, 20), 0 },
        } };

    // 147: the viewer's tools bar.
    all[147] = { 147, QSize(300, 27),
        {
            { 1052, ControlKind::PushButton, QStringLiteral(">"), QRect(4, 3, 21, 21), 0 },
            Button(1021, "ScreenSaver", 90, 3, 32, 21),
            Button(1022, "Executable", 125, 3, 32, 21),
            Button(1023, "Desktop", 160, 3, 32, 21),
            Button(1025, "Autorun", 195, 3, 32, 21),
            Button(1024, "Preview", 230, 3, 32, 21),
        } };

    // 178: the viewer's info panel, captions on the left, values beside them.
    all[178] = { 178, QSize(134, 160),
        {
            Text(1051, "Name:", 6, 8, 48, 16),
            Text(1038, "Static", 56, 8, 74, 32),
            Text(1045, "Size:", 6, 42, 48, 16),
            Text(1039, "Static", 56, 42, 74, 16),
            Text(1046, "Version:", 6, 60, 48, 16),
            Text(1040, "Static", 56, 60, 74, 16),
            Text(1047, "Width:", 6, 78, 48, 16),
            Text(1041, "Static", 56, 78, 74, 16),
            Text(1048, "Height:", 6, 96, 48, 16),
            Text(1042, "Static", 56, 96, 74, 16),
            Text(1049, "Fps:", 6, 114, 48, 16),
            Text(1043, "Static", 56, 114, 74, 16),
            Text(1050, "Frames:", 6, 132, 48, 16),
            Text(1044, "Static", 56, 132, 74, 16),
        } };

    // 181: the directory explorer's navigation bar.
    all[181] = { 181, QSize(300, 25),
        {
            Button(1057, "DirBack", 2, 2, 25, 21),
            Button(1058, "DirNext", 29, 2, 25, 21),
            Button(1059, "DirUp", 56, 2, 25, 21),
        } };
    return all;
}

// Hold this lock around every use of Registry(), which does no locking itself.
std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

std::map<int, DialogTemplate>& Registry()
{
    // Built on the first call, which avoids depending on the initialisation order of statics in
    // other source files.
    static std::map<int, DialogTemplate> registry = BuiltInTemplates();
    return registry;
}

} // namespace

const DialogTemplate* FindDialogTemplate(int id)
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    auto& registry = Registry();
    auto it = registry.find(id);
    // The pointer outlives the lock because map nodes stay in place when others are inserted, and
    // nothing here erases entries. Registering the same id again overwrites the template it points
    // to.
    return it == registry.end() ? nullptr : &it->second;
}

void RegisterDialogTemplate(const DialogTemplate& t)
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    // An id already present is replaced, built-in templates included; a new id is added.
    Registry()[t.id] = t;
}

void CreateTemplateControls(const DialogTemplate& t, QWidget* parent)
{
    for (const ControlTemplate& c : t.controls) {
        // Each kind must set this pointer, since it is used unchecked after the switch; a new
        // control kind needs its own case.
        QWidget* w = nullptr;
        switch (c.kind) {
        case ControlKind::OwnerDrawButton: {
            auto* b = new CHotBitmapButton(parent);
            // The text is stored for AutoLoad(), which reads it back later; no picture is loaded
            // at this point.
            b->setText(c.caption);
            w = b;
            break;
        }
        case ControlKind::PushButton: {
            auto* b = new QPushButton(c.caption, parent);
            b->setFocusPolicy(Qt::NoFocus);
            w = b;
            break;
        }
        case ControlKind::Static: {
            auto* l = new CInfoLabel(parent);
            l->setText(c.caption);
            l->setStaticStyle(c.style);
            w = l;
            break;
        }
        case ControlKind::Trackbar: {
            auto* s = new CTransparentSlider(parent);
            w = s;
            break;
        }
        }
        // Picture buttons keep this position when attached, but LoadBitmaps() replaces the size
        // with that of the normal picture.
        w->setGeometry(c.rect);
        SetControlId(w, c.id);
        // Children added to a parent that is already visible stay hidden until shown explicitly.
        w->show();
    }
}

void SetControlId(QWidget* w, int id)
{
    w->setProperty(kIdProperty, id);
    w->setObjectName(QString::number(id));
}

int ControlId(const QWidget* w)
{
    // A widget that was never tagged also yields 0, so 0 cannot serve as a real control id.
    return w ? w->property(kIdProperty).toInt() : 0;
}

QWidget* GetDlgItem(const QWidget* parent, int id)
{
    if (!parent)
        return nullptr;
    // Searches direct children only, so a control nested in another widget is not found; with
    // duplicate ids the first in child order is returned.
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && ControlId(w) == id)
            return w;
    }
    return nullptr;
}

} // namespace controls
