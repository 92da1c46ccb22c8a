#include "player/avm1/Avm1ClipObject.h"

#include "player/avm1/Avm1FilterList.h"

#include "player/avm1/Avm1Interpreter.h"
#include "player/avm1/Avm1TextFieldClass.h"
#include "player/display/DisplayObject.h"
#include "player/display/EditTextObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace player {

namespace {
constexpr const char* kPropNames[] = {
    "_x", "_y", "_xscale", "_yscale", "_currentframe", "_totalframes", "_alpha", "_visible",
    "_width", "_height", "_rotation", "_target", "_framesloaded", "_name", "_droptarget", "_url",
    "_highquality", "_focusrect", "_soundbuftime", "_quality", "_xmouse", "_ymouse",
};
}  // namespace

int Avm1ClipObject::propertyIndex(const std::string& name)
{
    if (name.size() < 2 || name[0] != '_')
        return -1;
    // The property names are lower-case ASCII: an ASCII name matches one of its
    // length letter by letter in any case; other names take the player's case folding.
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (int i = 0; i < static_cast<int>(std::size(kPropNames)); ++i) {
        const std::string_view prop = kPropNames[i];
        if (!ascii) {
            if (avm1::equalsIgnoreCase(name, prop))
                return i;
            continue;
        }
        if (prop.size() != name.size())
            continue;
        size_t k = 0;
        while (k < prop.size() && lower(name[k]) == prop[k])
            ++k;
        if (k == prop.size())
            return i;
    }
    return -1;
}

DisplayObject* Avm1ClipObject::displayOf(const Avm1Object* o)
{
    if (!o)
        return nullptr;
    const Avm1Kind k = o->kind();
    if (k != Avm1Kind::Clip && k != Avm1Kind::Button && k != Avm1Kind::TextField && k != Avm1Kind::Video)
        return nullptr;
    return static_cast<const Avm1ClipObject*>(o)->display;
}

EditTextObject* Avm1ClipObject::textFieldOf(const Avm1Object* o)
{
    DisplayObject* d = displayOf(o);
    return d && d->type() == DisplayObject::Type::EditText ? static_cast<EditTextObject*>(d) : nullptr;
}

namespace {
MovieClip* movieClipOf(const Avm1Object* o)
{
    DisplayObject* d = Avm1ClipObject::displayOf(o);
    return d && d->type() == DisplayObject::Type::Sprite ? static_cast<MovieClip*>(d) : nullptr;
}
}  // namespace

int Avm1ClipObject::currentFrameOf(const Avm1Object* o)
{
    MovieClip* c = movieClipOf(o);
    return c ? std::max(0, c->currentFrame()) : 0;
}

int Avm1ClipObject::totalFramesOf(const Avm1Object* o)
{
    MovieClip* c = movieClipOf(o);
    return c ? std::max(1, c->frameCount()) : 0;
}

const char* Avm1ClipObject::propertyName(int index)
{
    return index >= 0 && index < static_cast<int>(std::size(kPropNames)) ? kPropNames[index] : "";
}

namespace {
const char* const kBlendModes[] = {"normal", "normal", "layer", "multiply", "screen", "lighten", "darken",
                                   "difference", "add", "subtract", "invert", "alpha", "erase", "overlay",
                                   "hardlight"};

bool isBlendModeName(Avm1Interpreter& vm, Avm1Kind kind, const std::string& name)
{
    return kind != Avm1Kind::TextField && vm.swfVersion() >= 8 && name == "blendMode";
}

// The bitmap-caching properties clips and buttons have from version 8.
bool isCachingName(Avm1Interpreter& vm, Avm1Kind kind, const std::string& name)
{
    return kind != Avm1Kind::TextField && vm.swfVersion() >= 8
        && (name == "opaqueBackground" || name == "cacheAsBitmap" || name == "scrollRect");
}

// Clips and buttons show filters from version 8.
bool isFiltersName(Avm1Interpreter& vm, Avm1Kind kind, const std::string& name)
{
    return kind != Avm1Kind::TextField && vm.swfVersion() >= 8 && name == "filters";
}

Avm1Object* rectangleClass(Avm1Interpreter& vm)
{
    Avm1Object* flash = vm.global()->get(vm, "flash").asObject();
    Avm1Object* geom = flash ? flash->get(vm, "geom").asObject() : nullptr;
    return geom ? geom->get(vm, "Rectangle").asObject() : nullptr;
}
}  // namespace

namespace {

// The address of the movie an object belongs to: that of the movie loaded into
// the nearest clip above it that holds one (relative addresses taken from
// the first movie's folder), else the first movie's own.
std::string movieUrlOf(const DisplayObject& d)
{
    const std::string& root = d.movie().url();
    for (const DisplayObject* o = &d; o; o = o->parent) {
        if (o->type() != DisplayObject::Type::Sprite)
            continue;
        const MovieDef* loaded = static_cast<const MovieClip*>(o)->loadedMovie();
        if (!loaded || loaded->url.empty())
            continue;
        const std::string& u = loaded->url;
        if (u.find("://") != std::string::npos || root.empty())
            return u;
        const size_t slash = root.rfind('/');
        return (slash == std::string::npos ? std::string() : root.substr(0, slash + 1)) + u;
    }
    return root;
}

// The numbered properties the display object answers by itself.
bool displayProperty(const DisplayObject& d, Avm1ClipProp prop, Avm1Value& out)
{
    auto round = [](double v) { return std::round(v * 20) / 20; };
    switch (prop) {
    case Avm1ClipProp::X:
    case Avm1ClipProp::Y: {
        // A text field stands where its box's corner is.
        double ox = 0, oy = 0;
        if (d.type() == DisplayObject::Type::EditText)
            static_cast<const EditTextObject&>(d).boxOrigin(ox, oy);
        const Matrix& m = d.matrix;
        out = Avm1Value(round(prop == Avm1ClipProp::X ? m.mapX(ox, oy) / 20 : m.mapY(ox, oy) / 20));
        return true;
    }
    case Avm1ClipProp::XScale: out = Avm1Value(d.xScale()); return true;
    case Avm1ClipProp::YScale: out = Avm1Value(d.yScale()); return true;
    case Avm1ClipProp::Alpha: out = Avm1Value(d.alpha()); return true;
    case Avm1ClipProp::Visible: out = Avm1Value(d.visible); return true;
    case Avm1ClipProp::Rotation: out = Avm1Value(d.rotation()); return true;
    case Avm1ClipProp::Width:
    case Avm1ClipProp::Height: {
        Rect r = d.matrix.mapRect(d.shownBounds());
        if (r.empty() && !(r.xmax >= r.xmin)) {
            out = Avm1Value(0.0);
            return true;
        }
        if (d.type() == DisplayObject::Type::EditText) {
            // A text field's corners land on whole twips.
            Rect b = d.localBounds();
            const Matrix& m = d.matrix;
            r = Rect::none();
            for (double x : {b.xmin, b.xmax})
                for (double y : {b.ymin, b.ymax})
                    r.include(std::round(m.mapX(x, y)), std::round(m.mapY(x, y)));
        }
        double v = prop == Avm1ClipProp::Width ? r.xmax - r.xmin : r.ymax - r.ymin;
        out = Avm1Value(std::max(0.0, round(v / 20)));
        return true;
    }
    case Avm1ClipProp::Url: out = Avm1Value(movieUrlOf(d)); return true;
    default: return false;
    }
}

}  // namespace

bool Avm1ClipObject::getSpecial(Avm1Interpreter& vm, const std::string& name, Avm1Value& out)
{
    DisplayObject* d = displayOf(this);
    if (kind_ == Avm1Kind::TextField && !name.empty() && name[0] != '_') {
        EditTextObject* field = textFieldOf(this);
        return field && avm1TextFieldGet(vm, this, *field, name, out);
    }
    if (isBlendModeName(vm, kind_, name) && d) {
        int m = d->blendMode;
        out = Avm1Value(kBlendModes[m >= 0 && m <= 14 ? m : 0]);
        return true;
    }
    if (isFiltersName(vm, kind_, name) && d) {
        // A new array of new filter objects each time: changing them changes nothing.
        const std::vector<uint8_t> list = d->filters;
        out = avm1FilterArray(vm, list);
        return true;
    }
    if (isCachingName(vm, kind_, name) && d) {
        if (name == "cacheAsBitmap") {
            out = Avm1Value(d->cacheAsBitmap);
        } else if (name == "scrollRect") {
            // A new Rectangle each time: changing it does not scroll the clip.
            // Finding the class may run scripts; the clip is looked at after.
            Avm1Object* cls = rectangleClass(vm);
            DisplayObject* shown = displayOf(this);
            if (shown && shown->scrollRect && cls) {
                const Rect r = *shown->scrollRect;
                std::vector<Avm1Value> args { Avm1Value(r.xmin), Avm1Value(r.ymin), Avm1Value(r.xmax - r.xmin),
                    Avm1Value(r.ymax - r.ymin) };
                out = vm.construct(Avm1Value(cls), args);
            } else {
                out = Avm1Value();
            }
        } else if (d->opaqueBackground) {
            const Rgba c = *d->opaqueBackground;
            out = Avm1Value(double(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b));
        } else {
            out = Avm1Value();
        }
        return true;
    }
    if (name.empty() || name[0] != '_')
        return false;
    int idx = propertyIndex(name);
    Avm1Host& host = vm.host();
    if (idx >= 0) {
        if (!d)
            return false;
        const auto prop = static_cast<Avm1ClipProp>(idx);
        switch (prop) {
        case Avm1ClipProp::Target:
            out = Avm1Value(vm.targetPath(this, true));
            return true;
        case Avm1ClipProp::Name:
            out = Avm1Value(host.instanceName(this));
            return true;
        case Avm1ClipProp::CurrentFrame:
            out = Avm1Value(currentFrameOf(this) + 1);
            return true;
        case Avm1ClipProp::TotalFrames:
            out = Avm1Value(totalFramesOf(this));
            return true;
        case Avm1ClipProp::FramesLoaded:
            out = Avm1Value(framesLoadedOf(this));
            return true;
        default:
            // What is not the display object's own belongs to the movie.
            if (!displayProperty(*d, prop, out))
                out = host.getProperty(this, prop);
            return true;
        }
    }
    // A variable of that name on the clip hides _parent, _root and _global.
    if ((avm1::equalsIgnoreCase(name, "_parent") || avm1::equalsIgnoreCase(name, "_root") ||
         avm1::equalsIgnoreCase(name, "_global")) &&
        findOwn(name, vm.caseSensitive()))
        return false;
    if (avm1::equalsIgnoreCase(name, "_parent")) {
        // The top of the tree has no parent, whatever the prototypes say.
        Avm1Object* p = host.parentOf(this);
        if (!p && !isOnStage(this))
            return false;
        out = p ? Avm1Value(p) : Avm1Value();
        return true;
    }
    if (avm1::equalsIgnoreCase(name, "_root")) {
        out = Avm1Value(vm.resolveTarget(this, "_root"));
        return true;
    }
    if (name.size() > 6 && (vm.caseSensitive() ? name.compare(0, 6, "_level") == 0
                                               : avm1::equalsIgnoreCase(name.substr(0, 6), "_level"))) {
        int n = 0;
        for (size_t i = 6; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9' || n > 100000)
                return false;
            n = n * 10 + (name[i] - '0');
        }
        Avm1Object* l = host.level(n);
        if (!l)
            return false;
        out = Avm1Value(l);
        return true;
    }
    if (avm1::equalsIgnoreCase(name, "_global") && vm.swfVersion() >= 5) {
        out = Avm1Value(vm.global());
        return true;
    }
    return false;
}

bool Avm1ClipObject::setSpecial(Avm1Interpreter& vm, const std::string& name, const Avm1Value& v)
{
    if (kind_ == Avm1Kind::TextField && !name.empty() && name[0] != '_') {
        EditTextObject* field = textFieldOf(this);
        return field && avm1TextFieldSet(vm, this, *field, name, v);
    }
    if (isBlendModeName(vm, kind_, name)) {
        if (!isOnStage(this))
            return true;
        // A name (exactly), a number 1-14 (modulo 256), or nothing for normal;
        // anything else leaves the mode as it is.
        int mode = -1;
        if (v.isUndefined() || v.isNull()) {
            mode = 0;
        } else if (v.isString()) {
            for (int i = 1; i <= 14; ++i)
                if (v.asString() == kBlendModes[i])
                    mode = i;
        } else if (v.isNumber() && std::isfinite(v.asNumber())) {
            int n = static_cast<int>(avm1::toUint32(std::trunc(v.asNumber())) & 0xFF);
            if (n >= 1 && n <= 14)
                mode = n;
        }
        if (mode >= 0)
            vm.host().setBlendMode(this, mode);
        return true;
    }
    if (isFiltersName(vm, kind_, name)) {
        // An array: its filter objects (other elements are passed over); anything else changes nothing.
        std::vector<uint8_t> list;
        if (avm1FilterListOf(vm, v, list) && isOnStage(this))
            vm.host().setFilters(this, list);
        return true;
    }
    if (isCachingName(vm, kind_, name)) {
        if (!isOnStage(this))
            return true;
        if (name == "cacheAsBitmap") {
            vm.host().setCacheAsBitmap(this, vm.toBoolean(v));
        } else if (name == "scrollRect") {
            // Any object with x, y, width and height; anything else removes it.
            Avm1Object* o = v.asObject();
            if (!o) {
                vm.host().setScrollRect(this, nullptr);
                return true;
            }
            const double x = vm.toNumber(o->get(vm, "x")), y = vm.toNumber(o->get(vm, "y"));
            const double w = vm.toNumber(o->get(vm, "width")), h = vm.toNumber(o->get(vm, "height"));
            if (std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h)) {
                const Avm1Rect r { x, y, x + std::max(w, 0.0), y + std::max(h, 0.0) };
                vm.host().setScrollRect(this, &r);
            } else {
                vm.host().setScrollRect(this, nullptr);
            }
        } else {
            // A colour number (its low 24 bits); nothing, or no number, clears it.
            const double n = v.isUndefined() || v.isNull() ? NAN : vm.toNumber(v);
            vm.host().setOpaqueBackground(
                this, std::isfinite(n) ? std::optional<uint32_t>(avm1::toUint32(std::trunc(n)) & 0xFFFFFF) : std::nullopt);
        }
        return true;
    }
    if (name.empty() || name[0] != '_')
        return false;
    int idx = propertyIndex(name);
    if (idx < 0)
        return false;
    Avm1Host& host = vm.host();
    if (!isOnStage(this))
        return true;
    switch (static_cast<Avm1ClipProp>(idx)) {
    case Avm1ClipProp::Name:
        // From Flash 7 on, a name given as NaN is kept as "0".
        if (v.isNumber() && std::isnan(v.asNumber()) && vm.swfVersion() >= 7)
            host.setInstanceName(this, "0");
        else
            host.setInstanceName(this, vm.toString(v));
        return true;
    case Avm1ClipProp::Target:
    case Avm1ClipProp::CurrentFrame:
    case Avm1ClipProp::TotalFrames:
    case Avm1ClipProp::FramesLoaded:
    case Avm1ClipProp::DropTarget:
    case Avm1ClipProp::Url:
    case Avm1ClipProp::XMouse:
    case Avm1ClipProp::YMouse:
        return true;  // read-only display properties
    default:
        host.setProperty(this, static_cast<Avm1ClipProp>(idx), v);
        return true;
    }
}

bool Avm1ClipObject::getAfterOwn(Avm1Interpreter& vm, const std::string& name, Avm1Value& out)
{
    // Only a clip on the stage has children; the host knows their script objects.
    if (!isOnStage(this))
        return false;
    Avm1Object* child = vm.host().childByName(this, name, vm.caseSensitive());
    if (!child)
        return false;
    out = Avm1Value(child);
    return true;
}

void Avm1ClipObject::enumerableNames(Avm1Interpreter& vm, std::vector<std::string>& out)
{
    Avm1Object::enumerableNames(vm, out);
    vm.host().childNames(this, out);
}

}  // namespace player
