// Display properties as scripts write them: the numbered properties (_x,
// _alpha, _quality, _focusrect ...) and a clip's looks (blend mode, opaque
// background, bitmap caching, scroll rectangle, mask, colour transform). Of
// the reads only the movie's own settings, _droptarget and the mouse come
// here; the clip object reads the rest off its display object.
#include "player/avm1/Avm1Engine.h"

#include "player/avm1/Avm1ClipObject.h"
#include "player/display/EditTextObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace player {

Avm1Value Avm1Engine::getProperty(Avm1Object* clip, Avm1ClipProp prop)
{
    DisplayObject* d = displayOf(clip);
    if (!d)
        return {};
    switch (prop) {
    case Avm1ClipProp::Quality: {
        static const char* const names[] = {"LOW", "MEDIUM", "HIGH", "BEST"};
        return Avm1Value(names[std::clamp(scriptQuality_, 0, 3)]);
    }
    case Avm1ClipProp::HighQuality: return Avm1Value(scriptQuality_ == 3 ? 2.0 : scriptQuality_ == 2 ? 1.0 : 0.0);
    case Avm1ClipProp::FocusRect: {
        // The root holds the movie's setting (a number before Flash 6); other
        // objects only what a script gave them.
        // Before Flash 6 there is one setting for all, a number.
        if (movie_.def().version < 6)
            return Avm1Value(focusRect_ ? 1.0 : 0.0);
        if (!d->parent)
            return Avm1Value(focusRect_);
        Avm1Property* own = clip->findOwn("__focusrect", true);
        return own ? own->value : Avm1Value::null();
    }
    case Avm1ClipProp::SoundBufTime: return Avm1Value(static_cast<double>(soundBufTime_));
    case Avm1ClipProp::DropTarget: return Avm1Value(d == dropOwner_ ? dropTarget_ : std::string());
    case Avm1ClipProp::XMouse:
    case Avm1ClipProp::YMouse: {
        double mx = 0, my = 0;
        mousePosition(clip, mx, my);
        return Avm1Value(prop == Avm1ClipProp::XMouse ? mx : my);
    }
    default: return {};
    }
}

void Avm1Engine::setProperty(Avm1Object* clip, Avm1ClipProp prop, const Avm1Value& v)
{
    DisplayObject* d = displayOf(clip);
    if (!d)
        return;
    if (prop == Avm1ClipProp::Quality) {
        // A quality is named (any case); other names change nothing.
        std::string name = vm_.toString(v);
        for (char& ch : name)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        static const char* const names[] = {"LOW", "MEDIUM", "HIGH", "BEST"};
        for (int i = 0; i < 4; ++i)
            if (name == names[i])
                scriptQuality_ = i;
        return;
    }
    if (prop == Avm1ClipProp::FocusRect) {
        setFocusRect(clip, *d, v);
        return;
    }
    double n = vm_.toNumber(v);
    bool finite = std::isfinite(n);
    switch (prop) {
    case Avm1ClipProp::HighQuality:
        // 0 is low, 2 and above best, anything else high; no number changes nothing.
        if (!v.isNullish() && !std::isnan(n))
            scriptQuality_ = n >= 2 ? 3 : std::trunc(n) == 0 ? 0 : 2;
        break;
    case Avm1ClipProp::SoundBufTime:
        // Kept as a 32-bit integer: what does not fit becomes the most negative one.
        if (!v.isNullish() && !std::isnan(n))
            soundBufTime_ = n >= -2147483648.0 && n < 2147483648.0 ? static_cast<int>(n) : INT32_MIN;
        break;
    case Avm1ClipProp::X:
    case Avm1ClipProp::Y: {
        // No value leaves the position alone; an endless one lands on the
        // farthest position the twip field can hold.
        if (v.isNullish() || std::isnan(n))
            break;
        double px = finite ? n : INT32_MIN / 20.0;
        // A text field's position is that of its box, which may start away
        // from the field's origin.
        double ox = 0, oy = 0;
        if (d->type() == DisplayObject::Type::EditText)
            static_cast<EditTextObject*>(d)->boxOrigin(ox, oy);
        const Matrix& m = d->matrix;
        if (prop == Avm1ClipProp::X)
            d->setX(px - (m.a * ox + m.c * oy) / 20);
        else
            d->setY(px - (m.b * ox + m.d * oy) / 20);
        d->scriptTransformed = true;
        break;
    }
    case Avm1ClipProp::XScale:
    case Avm1ClipProp::YScale:
        // An endless scale is kept (and read back) as it is; no value changes nothing.
        if (v.isNullish() || std::isnan(n))
            break;
        if (prop == Avm1ClipProp::XScale)
            d->setXScale(n);
        else
            d->setYScale(n);
        d->scriptTransformed = true;
        break;
    case Avm1ClipProp::Rotation:
        // An endless angle has no place in a turn and reads back as NaN.
        if (v.isNullish() || std::isnan(n))
            break;
        d->setRotation(n);
        d->scriptTransformed = true;
        break;
    case Avm1ClipProp::Alpha:
        // No value changes nothing; an endless one does not fit the field and reads as 0.
        if (v.isNullish() || std::isnan(n))
            break;
        d->setAlpha(finite ? n : 0);
        d->scriptTransformed = true;
        break;
    case Avm1ClipProp::Visible:
        // Read as a number: what is no number leaves the clip as it was.
        if (v.isNullish() || std::isnan(n))
            break;
        d->visible = n != 0;
        visibilityChanged(*d);
        break;
    case Avm1ClipProp::Width:
    case Avm1ClipProp::Height: {
        if (!finite || n < 0)
            break;
        Rect r = d->matrix.mapRect(d->shownBounds());
        double cur = (prop == Avm1ClipProp::Width ? r.xmax - r.xmin : r.ymax - r.ymin) / 20;
        if (d->type() == DisplayObject::Type::EditText) {
            // A text field changes the size of its box, not its scale.
            static_cast<EditTextObject*>(d)->setBoxSize(prop == Avm1ClipProp::Width, n);
            break;
        }
        // Sizes are whole twips: a shape thinner than one has no size to scale.
        if (cur * 20 < 1)
            break;
        if (prop == Avm1ClipProp::Width)
            d->setXScale(d->xScale() * n / cur);
        else
            d->setYScale(d->yScale() * n / cur);
        d->scriptTransformed = true;
        break;
    }
    default:
        break;
    }
    movie_.invalidate();
}

void Avm1Engine::setFocusRect(Avm1Object* clip, DisplayObject& d, const Avm1Value& v)
{
    if (!d.parent || movie_.def().version < 6) {
        // Numbers (and texts of numbers) other than 0 turn it on; values that are
        // no number (undefined, null) leave it as it is; objects turn it off
        // without being asked for a value.
        if (v.isBool()) {
            focusRect_ = v.asBool();
        } else if (v.isNumber() || v.isString()) {
            double n = vm_.toNumber(v);
            if (!std::isnan(n))
                focusRect_ = n != 0;
        } else if (v.isObject()) {
            focusRect_ = false;
        }
    } else {
        clip->defineValue("__focusrect", v.isNullish() ? Avm1Value::null() : Avm1Value(vm_.toBoolean(v)),
                          kAvm1DontEnum);
    }
}

void Avm1Engine::setBlendMode(Avm1Object* clip, int mode)
{
    if (DisplayObject* d = displayOf(clip)) {
        d->blendMode = static_cast<uint8_t>(std::clamp(mode, 0, 14));
        movie_.invalidate();
    }
}

void Avm1Engine::setOpaqueBackground(Avm1Object* clip, std::optional<uint32_t> rgb)
{
    if (DisplayObject* d = displayOf(clip)) {
        if (rgb)
            d->opaqueBackground = Rgba { uint8_t(*rgb >> 16), uint8_t(*rgb >> 8), uint8_t(*rgb), 255 };
        else
            d->opaqueBackground.reset();
        movie_.invalidate();
    }
}

void Avm1Engine::setCacheAsBitmap(Avm1Object* clip, bool on)
{
    if (DisplayObject* d = displayOf(clip)) {
        d->cacheAsBitmap = on;
        movie_.invalidate();
    }
}

void Avm1Engine::setScrollRect(Avm1Object* clip, const Avm1Rect* r)
{
    if (DisplayObject* d = displayOf(clip)) {
        if (r)
            d->scrollRect = Rect { r->xMin, r->yMin, r->xMax, r->yMax };
        else
            d->scrollRect.reset();
        movie_.invalidate();
    }
}

bool Avm1Engine::setMask(Avm1Object* clip, Avm1Object* mask)
{
    DisplayObject* d = displayOf(clip);
    if (!d || (d->type() != DisplayObject::Type::Sprite && d->type() != DisplayObject::Type::Button))
        return false;
    DisplayObject* m = displayOf(mask);
    if (m && ((m->type() != DisplayObject::Type::Sprite && m->type() != DisplayObject::Type::Button
                  && m->type() != DisplayObject::Type::EditText) || m == d))
        m = nullptr;
    // Masks the timeline made stay as the timeline made them.
    if (d->clipDepth > 0 || (m && m->clipDepth > 0))
        return true;
    // One mask per object and one object per mask: earlier pairs come apart.
    if (DisplayObject* old = movie_.liveObject(d->maskSerial))
        old->maskOfSerial = 0;
    d->maskSerial = 0;
    if (m) {
        if (DisplayObject* other = movie_.liveObject(m->maskOfSerial))
            other->maskSerial = 0;
        m->maskOfSerial = d->serial;
        d->maskSerial = m->serial;
    }
    movie_.invalidate();
    return true;
}

void Avm1Engine::setFilters(Avm1Object* clip, const std::vector<uint8_t>& filterList)
{
    DisplayObject* d = displayOf(clip);
    if (!d)
        return;
    // A list without filters is kept as none at all.
    if (filterList.size() <= 1)
        d->filters.clear();
    else
        d->filters = filterList;
    movie_.invalidate();
}

bool Avm1Engine::getColorTransform(Avm1Object* clip, double* cx)
{
    DisplayObject* d = displayOf(clip);
    if (!d)
        return false;
    const ColorTransform& c = d->cxform;
    const double v[8] = {double(c.rm), double(c.gm), double(c.bm), double(c.am),
                         double(c.ra), double(c.ga), double(c.ba), double(c.aa)};
    std::copy(v, v + 8, cx);
    return true;
}

void Avm1Engine::setColorTransform(Avm1Object* clip, const double* cx)
{
    DisplayObject* d = displayOf(clip);
    if (!d)
        return;
    auto clamp16 = [](double v) { return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)); };
    ColorTransform& c = d->cxform;
    c.rm = clamp16(cx[0]);
    c.gm = clamp16(cx[1]);
    c.bm = clamp16(cx[2]);
    c.am = clamp16(cx[3]);
    c.ra = clamp16(cx[4]);
    c.ga = clamp16(cx[5]);
    c.ba = clamp16(cx[6]);
    c.aa = clamp16(cx[7]);
    d->scriptTransformed = true;
    movie_.invalidate();
}

}  // namespace player
