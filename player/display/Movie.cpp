#include "player/display/Movie.h"

#include "player/display/BitmapCharacter.h"
#include "player/display/ButtonInput.h"
#include "player/display/ObjectFactory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace player {

Movie::Movie(std::shared_ptr<const MovieDef> def) : def_(std::move(def))
{
    root_ = std::make_unique<MovieClip>(*this, &def_->timeline);
    root_->name = "_level0";
    if (def_->hasBackground)
        background_ = def_->background;
    const MovieDef* d = def_.get();
    renderer_.bitmaps = [d](uint16_t id) -> const Bitmap* {
        const Character* c = d->character(id);
        if (!c || c->kind != Character::Kind::Bitmap)
            return nullptr;
        return static_cast<const BitmapCharacter*>(c)->bitmap();
    };
}

Movie::~Movie()
{
    // Objects may call back into the movie while they go away; take them down first.
    hover_ = pressed_ = nullptr;
    levels_.clear();
    root_.reset();
    script_ = &defaultScript_;
    ownedScript_.reset();
}

void Movie::setHost(PlayerHost* h) { host_ = h ? h : &defaultHost_; }

void Movie::setScriptHost(std::unique_ptr<ScriptHost> s)
{
    ownedScript_ = std::move(s);
    script_ = ownedScript_ ? ownedScript_.get() : &defaultScript_;
    script_->attach(*this);
}

void Movie::start()
{
    if (started_)
        return;
    started_ = true;
    if (script_->runsFrames()) {
        script_->runFrame();
    } else {
        script_->beginTick();
        root_->enterFirstFrame();
        script_->endTick();
    }
    dirty_ = true;
}

void Movie::tick()
{
    if (!started_) {
        start();
        return;
    }
    ++ticks_;
    if (script_->runsFrames()) {
        script_->runFrame();
        if (mouseX_ > -1e8) {
            ButtonInput::mouse(*this, mouseX_, mouseY_, mouseDown_, false, hover_, pressed_, pressedInside_, true);
            script_->mouseStill(mouseX_, mouseY_);
        }
        return;
    }
    script_->beginTick();
    // Every clip runs its frame, newest first: children before their parents,
    // later siblings before earlier ones. Objects removed during the pass are
    // skipped; objects placed during it already showed their first frame.
    std::vector<DisplayObject*> order;
    collectTickOrder(*root_, order);
    for (auto& [n, clip] : levels_)
        collectTickOrder(*clip, order);
    std::sort(order.begin(), order.end(),
              [](const DisplayObject* a, const DisplayObject* b) { return a->serial > b->serial; });
    std::vector<uint64_t> serials;
    serials.reserve(order.size());
    for (DisplayObject* o : order)
        serials.push_back(o->serial);
    for (size_t i = 0; i < order.size(); ++i) {
        auto it = live_.find(serials[i]);
        if (it == live_.end() || it->second != order[i])
            continue;
        DisplayObject* o = order[i];
        if (o->bornTick == ticks_)
            continue;
        if (o->type() == DisplayObject::Type::Sprite)
            static_cast<MovieClip*>(o)->advance();
        else
            o->tick();
    }
    script_->endTick();
    // Buttons that appeared, went away or moved under a still mouse change state too.
    if (mouseX_ > -1e8)
        ButtonInput::mouse(*this, mouseX_, mouseY_, mouseDown_, false, hover_, pressed_, pressedInside_, true);
}

MovieClip* Movie::level(int n)
{
    if (n == 0)
        return root_.get();
    auto it = levels_.find(n);
    return it == levels_.end() ? nullptr : it->second.get();
}

MovieClip& Movie::makeLevel(int n)
{
    auto& slot = levels_[n];
    if (!slot) {
        slot = std::make_unique<MovieClip>(*this, nullptr);
        slot->name = "_level" + std::to_string(n);
        slot->depth = n;
    }
    return *slot;
}

void Movie::removeLevel(int n)
{
    auto it = levels_.find(n);
    if (n == 0 || it == levels_.end())
        return;
    std::unique_ptr<MovieClip> clip = std::move(it->second);
    levels_.erase(it);
    script_->objectRemoved(*clip);
    forget(clip.get());
    dirty_ = true;
}

void Movie::collectTickOrder(MovieClip& clip, std::vector<DisplayObject*>& out)
{
    out.push_back(&clip);
    for (auto& [d, c] : clip.children()) {
        if (c->type() == DisplayObject::Type::Sprite)
            collectTickOrder(*static_cast<MovieClip*>(c.get()), out);
        else if (c->type() == DisplayObject::Type::Button)
            out.push_back(c.get());
    }
}

uint64_t Movie::objectCreated(DisplayObject* obj)
{
    ++objects_;
    uint64_t s = ++serials_;
    // Every kind: any display object may be a script's mask.
    live_[s] = obj;
    return s;
}

void Movie::objectDestroyed(DisplayObject* obj)
{
    script_->objectDestroyed(*obj);
    --objects_;
    live_.erase(obj->serial);
    forget(obj);  // also objects going away with a removed parent
}

std::unique_ptr<DisplayObject> Movie::instantiate(uint16_t characterId, DisplayObject* parent)
{
    if (objects_ >= kMaxDisplayObjects)
        return nullptr;
    int nesting = 0;
    for (DisplayObject* p = parent; p; p = p->parent) {
        if (++nesting > kMaxClipNesting)
            return nullptr;
    }
    // Objects inside a loaded movie come from that movie's dictionary.
    const MovieDef* dict = def_.get();
    for (DisplayObject* p = parent; p; p = p->parent)
        if (p->type() == DisplayObject::Type::Sprite) {
            dict = &static_cast<MovieClip*>(p)->definition();
            break;
        }
    auto c = dict->characterShared(characterId);
    if (!c)
        return nullptr;
    auto obj = ObjectFactory::create(*this, c);
    if (obj) {
        obj->characterId = characterId;
        obj->character = c;
    }
    return obj;
}

void Movie::forget(DisplayObject* obj)
{
    if (hover_ == obj)
        hover_ = nullptr;
    if (pressed_ == obj)
        pressed_ = nullptr;
}

MovieClip* Movie::resolvePath(const std::string& target)
{
    std::string t = target;
    MovieClip* cur = root_.get();
    if (t.empty() || t == "/" || t == "_root" || t == "_level0")
        return cur;
    size_t pos = 0;
    if (t[0] == '/')
        pos = 1;
    auto startsWith = [&](const char* p) { return t.compare(pos, std::strlen(p), p) == 0; };
    if (startsWith("_root"))
        pos += 5;
    else if (startsWith("_level0"))
        pos += 7;
    while (pos < t.size()) {
        if (t[pos] == '.' || t[pos] == '/' || t[pos] == ':') {
            ++pos;
            continue;
        }
        size_t end = t.find_first_of("./:", pos);
        std::string part = t.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? t.size() : end;
        if (part == "..") {
            MovieClip* up = cur->parentClip();
            if (!up)
                return nullptr;
            cur = up;
            continue;
        }
        DisplayObject* child = cur->childByName(part);
        if (!child || child->type() != DisplayObject::Type::Sprite)
            return nullptr;
        cur = static_cast<MovieClip*>(child);
    }
    return cur;
}

Matrix Movie::deviceMatrix(int width, int height) const
{
    const Rect& st = def_->stage;
    double sw = (st.xmax - st.xmin) / 20.0, sh = (st.ymax - st.ymin) / 20.0;
    if (!(sw > 0) || !(sh > 0))
        return Matrix::scale(0.05, 0.05);
    double s = std::min(width / sw, height / sh);
    double ox = (width - sw * s) / 2, oy = (height - sh * s) / 2;
    Matrix m = Matrix::translate(ox, oy) * Matrix::scale(s / 20.0, s / 20.0) * Matrix::translate(-st.xmin, -st.ymin);
    return m;
}

double Movie::recordFrame(int width, int height)
{
    stageToDevice_ = deviceMatrix(width, height);
    drawList_.clear();
    RenderContext rc;
    rc.list = &drawList_;
    rc.clip = { 0, 0, double(width), double(height) };
    const Rect& st = def_->stage;
    double sw = (st.xmax - st.xmin) / 20.0, sh = (st.ymax - st.ymin) / 20.0;
    rc.stageScale = (sw > 0 && sh > 0) ? std::min(width / sw, height / sh) : 1.0;
    root_->render(rc, stageToDevice_ * root_->matrix, root_->cxform);
    for (auto& [n, clip] : levels_)
        if (clip->visible)
            clip->render(rc, stageToDevice_ * clip->matrix, clip->cxform);
    return rc.stageScale;
}

RenderSettings Movie::renderSettings(Quality q) const
{
    RenderSettings settings;
    settings.antialias = q != Quality::Low;
    settings.smoothBitmaps = q == Quality::High || q == Quality::Best;
    settings.alwaysSmooth = q == Quality::Best;
    return settings;
}

void Movie::render(uint8_t* pixels, int width, int height, int stride, Quality q)
{
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4)
        return;
    if (!started_)
        start();
    // Background over the whole target ("show all" borders take it too).
    const Rgba bg = background_;
    const uint8_t px[4] = { bg.r, bg.g, bg.b, 255 };
    for (int y = 0; y < height; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x)
            std::memcpy(row + 4 * x, px, 4);
    }
    const double stageScale = recordFrame(width, height);
    RasterTarget target { pixels, width, height, stride, false };
    renderer_.execute(drawList_, target, renderSettings(q));
    Rect focus;
    if (script_->focusHighlight(focus))
        drawFocusRect(pixels, width, height, stride, stageToDevice_.mapRect(focus), stageScale);
    dirty_ = false;
    // The kept picture no longer matches what the renderer's caches last saw.
    picture_.forget();
}

bool Movie::drawPicture(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    if (!started_)
        start();
    if (!dirty_ && picture_.valid() && picture_.width() == width && picture_.height() == height) {
        picture_.keep();
        return false;
    }
    const double stageScale = recordFrame(width, height);
    Rect focus;
    const bool hasFocus = script_->focusHighlight(focus);
    const Rect focusRect = hasFocus ? stageToDevice_.mapRect(focus) : Rect {};
    // The focus rectangle is drawn over everything: one that moved, came or went
    // has the picture drawn again in full.
    if (hasFocus != pictureFocus_ || !(focusRect == pictureFocusRect_))
        picture_.forget();
    const bool changed = picture_.update(renderer_, drawList_, width, height, background_, renderSettings(quality_));
    if (changed && hasFocus)
        drawFocusRect(picture_.pixels(), width, height, width * 4, focusRect, stageScale);
    pictureFocus_ = hasFocus;
    pictureFocusRect_ = focusRect;
    dirty_ = false;
    return changed;
}

void Movie::drawFocusRect(uint8_t* pixels, int width, int height, int stride, const Rect& r, double scale)
{
    // A yellow frame three stage pixels wide, inside the object's bounds, over
    // everything; the parts of it past the picture's edges are not drawn.
    auto px = [](double v) { return static_cast<int>(std::lround(std::clamp(v, -1e7, 1e7))); };
    const int fx0 = px(r.xmin), fy0 = px(r.ymin), fx1 = px(r.xmax), fy1 = px(r.ymax);
    const int x0 = std::clamp(fx0, 0, width), y0 = std::clamp(fy0, 0, height);
    const int x1 = std::clamp(fx1, 0, width), y1 = std::clamp(fy1, 0, height);
    const int t = std::max(1, static_cast<int>(std::lround(3 * scale)));
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(y) * stride;
        const bool band = y < fy0 + t || y >= fy1 - t;
        for (int x = x0; x < x1; ++x) {
            if (!band && x >= fx0 + t && x < fx1 - t)
                continue;
            row[x * 4] = 255;
            row[x * 4 + 1] = 255;
            row[x * 4 + 2] = 0;
            row[x * 4 + 3] = 255;
        }
    }
}

void Movie::renderCached(uint8_t* pixels, int width, int height, int stride)
{
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4)
        return;
    drawPicture(width, height);
    picture_.copyTo(pixels, width, height, stride, false);
}

void Movie::mouseMove(double x, double y)
{
    Matrix inv = stageToDevice_.inverted();
    double sx = inv.mapX(x, y), sy = inv.mapY(x, y);
    // Every move the system reports counts, also one to the same spot.
    mouseX_ = sx;
    mouseY_ = sy;
    script_->mouseEvent(clipevent::MouseMove, sx, sy);
    updateButtons(sx, sy, mouseDown_, false);
}

void Movie::mouseButton(bool down, double x, double y, bool doubleClick)
{
    if (down)
        doubleClickPress_ = doubleClick;
    Matrix inv = stageToDevice_.inverted();
    double sx = inv.mapX(x, y), sy = inv.mapY(x, y);
    mouseX_ = sx;
    mouseY_ = sy;
    bool changed = down != mouseDown_;
    mouseDown_ = down;
    const bool outer = inUserClick_;
    inUserClick_ = true;
    script_->mouseEvent(down ? clipevent::MouseDown : clipevent::MouseUp, sx, sy);
    updateButtons(sx, sy, down, changed);
    inUserClick_ = outer;
}

MouseCursor Movie::cursor()
{
    if (mouseX_ < -1e8)
        return MouseCursor::Arrow;
    // A pressed button keeps the mouse while it is over it; elsewhere the one under it counts.
    DisplayObject* button = pressed_ ? (pressedInside_ ? pressed_ : nullptr) : hover_;
    return script_->cursor(button);
}

void Movie::otherMouseButton(int keyCode, bool down)
{
    if (keyCode == 2 || keyCode == 4)
        script_->buttonKeyState(keyCode, down);
}

void Movie::mouseWheel(int lines)
{
    if (lines != 0)
        script_->mouseWheel(lines, mouseX_, mouseY_);
}

void Movie::key(bool down, int keyCode, int charCode, int location)
{
    keyLocation_ = location;
    script_->keyEvent(down, keyCode, charCode);
    if (!down)
        return;
    keyTaken_ = ButtonInput::keyPress(*this, keyCode, charCode);
    if (!keyTaken_)
        script_->focusKey(keyCode);
}

void Movie::textInput(uint32_t codepoint)
{
    // The text of a key press that a button took never reaches a field.
    if (!keyTaken_)
        script_->textInput(codepoint);
}

void Movie::updateButtons(double sx, double sy, bool down, bool changed)
{
    ButtonInput::mouse(*this, sx, sy, down, changed, hover_, pressed_, pressedInside_);
}

}  // namespace player
