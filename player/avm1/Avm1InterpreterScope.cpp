// Names, scope chains and target paths of the ActionScript 1/2 machine.
#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1Frame.h"
#include "player/avm1/Avm1Interpreter.h"

namespace player {

namespace {
bool isClip(Avm1Object* o)
{
    if (!o)
        return false;
    Avm1Kind k = o->kind();
    return k == Avm1Kind::Clip || k == Avm1Kind::Button || k == Avm1Kind::TextField;
}

int levelNumber(const std::string& name, bool caseSensitive)
{
    // "_levelN" → N, else -1 (any case before SWF 7). Like the player, only the
    // digits right after "_level" count: "_level0abc" is _level0.
    if (name.size() <= 6 || name[6] < '0' || name[6] > '9')
        return -1;
    if (caseSensitive ? name.compare(0, 6, "_level") != 0 : !avm1::equalsIgnoreCase(name.substr(0, 6), "_level"))
        return -1;
    int n = 0;
    for (size_t i = 6; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        if (n > 100000)
            return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}
}  // namespace

std::string Avm1Interpreter::targetPath(Avm1Object* clip, bool slash)
{
    std::vector<std::string> names;
    Avm1Object* c = clip;
    Avm1Object* top = clip;
    for (int guard = 0; c && guard < 1000; ++guard) {
        Avm1Object* p = host_->parentOf(c);
        if (!p) {
            top = c;
            break;
        }
        names.push_back(host_->instanceName(c));
        c = p;
    }
    int level = 0;
    for (int i = 0; i < 64; ++i)
        if (host_->level(i) == top) {
            level = i;
            break;
        }
    std::string out;
    if (slash) {
        if (level != 0)
            out = "_level" + std::to_string(level);
        if (names.empty())
            return out.empty() ? "/" : out;
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            out += "/" + *it;
        return out;
    }
    out = "_level" + std::to_string(level);
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        out += "." + *it;
    return out;
}

Avm1Object* Avm1Interpreter::liveTimeline(const Avm1Frame& f)
{
    Avm1Object* t = f.target ? f.target : f.baseClip;
    if (!t || !isClip(t) || Avm1ClipObject::isOnStage(t))
        return t;
    if (f.target && f.baseClip && (!isClip(f.baseClip) || Avm1ClipObject::isOnStage(f.baseClip)))
        return f.baseClip;
    Avm1Object* root = host_->level(0);
    return root ? root : t;
}

Avm1Object* Avm1Interpreter::resolveClipMember(Avm1Object* base, const std::string& name)
{
    if (int l = levelNumber(name, caseSensitive()); l >= 0)
        return host_->level(l);
    if (!base)
        return nullptr;
    if (name == ".." || avm1::equalsIgnoreCase(name, "_parent"))
        return isClip(base) ? host_->parentOf(base) : base->get(*this, "_parent").asObject();
    if (avm1::equalsIgnoreCase(name, "_root"))
        return resolveTarget(base, "_root");
    if (isClip(base)) {
        if (Avm1Object* child = host_->childByName(base, name, caseSensitive()))
            return child;
    }
    return base->get(*this, name).asObject();
}

Avm1Object* Avm1Interpreter::resolveTarget(Avm1Object* from, const std::string& path, bool slashes)
{
    if (path.empty())
        return from;
    Avm1Object* root = nullptr;
    {
        Avm1Object* c = from;
        for (int guard = 0; c && guard < 1000; ++guard) {
            // A clip with _lockroot set is the _root of everything inside it.
            if (isClip(c)) {
                Avm1Property* lock = c->findOwn("__lockroot", true);
                if (lock && lock->value.isBool() && lock->value.asBool()) {
                    root = c;
                    break;
                }
            }
            Avm1Object* p = isClip(c) ? host_->parentOf(c) : nullptr;
            if (!p) {
                root = c;
                break;
            }
            c = p;
        }
        if (!root || !isClip(root))
            root = host_->level(0);
    }
    if (avm1::equalsIgnoreCase(path, "_root"))
        return root;
    // Two slashes in a row name an empty clip: nothing.
    if (path.find("//") != std::string::npos)
        return nullptr;
    Avm1Object* cur = from;
    size_t i = 0;
    if (path[0] == '/') {
        cur = root;
        i = 1;
        slashes = true;
    }
    // '/' and ':' always separate names; a '.' does so only until the first '/'
    // (after it, dots belong to the names).
    auto separates = [&](char c) { return c == '/' || c == ':' || (c == '.' && !slashes); };
    while (i < path.size()) {
        // Colons in front of a name are skipped ("::a" is a); a name left empty
        // (two separators in a row, "a::") leads nowhere.
        while (i < path.size() && path[i] == ':')
            ++i;
        std::string comp;
        // ".." is a parent step only as a whole name; "...a" is not one.
        if (path.compare(i, 2, "..") == 0 && (i + 2 == path.size() || path[i + 2] == '/' || path[i + 2] == ':')) {
            comp = "..";
            i += 2;
        } else {
            size_t j = i;
            while (j < path.size() && !separates(path[j]))
                ++j;
            comp = path.substr(i, j - i);
            i = j;
        }
        if (i < path.size()) {
            slashes = slashes || path[i] == '/';
            ++i;
        }
        if (comp.empty())
            return nullptr;
        if (avm1::equalsIgnoreCase(comp, "_root"))
            cur = root;
        else
            cur = resolveClipMember(cur, comp);
        if (!cur)
            return nullptr;
    }
    return cur;
}

Avm1Object* Avm1Interpreter::resolvePathFrom(Avm1Frame& f, const std::string& path)
{
    Avm1Object* base = liveTimeline(f);
    if (path.empty())
        return base;
    if (path[0] == '/' || path.compare(0, 2, "..") == 0)
        return resolveTarget(base, path);
    // The first name of a dotted path resolves through the scope chain (colons
    // in front of it are skipped).
    size_t j = path.find_first_not_of(':');
    if (j == std::string::npos)
        return nullptr;
    if (j > 0)
        return resolvePathFrom(f, path.substr(j));
    while (j < path.size() && path[j] != '/' && path[j] != '.' && path[j] != ':')
        ++j;
    std::string first = path.substr(0, j);
    Avm1Object* start = nullptr;
    if (avm1::equalsIgnoreCase(first, "_root") || levelNumber(first, caseSensitive()) >= 0 || first == "this" ||
        avm1::equalsIgnoreCase(first, "_parent")) {
        start = first == "this" ? f.thisValue.asObject() : resolveClipMember(base, first);
    } else {
        // A path that does not lead anywhere from one scope is tried from the next.
        Avm1Object* result = nullptr;
        forEachFirstName(f, first, [&](Avm1Object* from) {
            result = j >= path.size() ? from : resolveTarget(from, path.substr(j + 1), path[j] == '/');
            return result != nullptr;
        });
        if (result)
            return result;
        if (base && isClip(base))
            start = host_->childByName(base, first, caseSensitive());
    }
    if (!start)
        return nullptr;
    if (j >= path.size())
        return start;
    return resolveTarget(start, path.substr(j + 1), path[j] == '/');
}

bool Avm1Interpreter::frameLoaded(Avm1Object* clip, int64_t frame)
{
    if (!clip)
        return false;
    const int loaded = Avm1ClipObject::framesLoadedOf(clip);
    if (frame < loaded)
        return true;
    return loaded >= Avm1ClipObject::totalFramesOf(clip) && frame <= 16000;
}

void Avm1Interpreter::forEachFirstName(Avm1Frame& f, const std::string& first,
                                       const std::function<bool(Avm1Object*)>& found)
{
    for (Avm1Scope* s = f.scope.get(); s; s = s->parent.get()) {
        Avm1Object* o = s->object;
        if (o == f.baseClip)
            o = liveTimeline(f);
        if (!o || (o == global_ && version_ < 5))
            continue;
        // A clip's children come before its variables.
        Avm1Object* from = isClip(o) ? host_->childByName(o, first, caseSensitive()) : nullptr;
        Avm1Value v;
        if (!from && o->tryGet(*this, first, v))
            from = v.asObject();
        if (from && found(from))
            return;
    }
}

bool Avm1Interpreter::splitPath(const std::string& path, std::string& target, std::string& var) const
{
    // The variable is what follows the last ':' or '.', wherever it stands: after
    // a '/' as well, and after the dots of a parent step ("a/...b" is b of a's parent).
    size_t cut = path.find_last_of(":.");
    if (cut == std::string::npos)
        return false;
    target = path.substr(0, cut);
    var = path.substr(cut + 1);
    return true;
}

bool Avm1Interpreter::lookupScope(Avm1Frame& f, const std::string& name, Avm1Value& out, Avm1Object** holder)
{
    for (Avm1Scope* s = f.scope.get(); s; s = s->parent.get()) {
        Avm1Object* o = s->object;
        if (o == f.baseClip)
            o = liveTimeline(f);
        // SWF 4 movies predate the global object: NaN, Infinity and the
        // built-ins are plain undefined variables there.
        if (o == global_ && version_ < 5)
            continue;
        if (o && o->tryGet(*this, name, out)) {
            if (holder)
                *holder = o;
            return true;
        }
    }
    return false;
}

Avm1Value Avm1Interpreter::getVariableIn(Avm1Frame& f, const std::string& name)
{
    if (name.empty())
        return {};
    bool pathy = name.find_first_of(":/.") != std::string::npos;
    if (pathy) {
        std::string target, var;
        if (splitPath(name, target, var)) {
            // A dotted path whose variable is missing where the first scope leads
            // is looked for again from the outer scopes.
            size_t j = target.find_first_of("/.:");
            std::string first = target.substr(0, j);
            bool plain = !first.empty() && target[0] != '/' && first != "this" && first != ".." &&
                !avm1::equalsIgnoreCase(first, "_root") && !avm1::equalsIgnoreCase(first, "_parent") &&
                levelNumber(first, caseSensitive()) < 0;
            if (plain) {
                Avm1Value v;
                bool got = false;
                forEachFirstName(f, first, [&](Avm1Object* from) {
                    Avm1Object* t = j == std::string::npos ? from
                                                           : resolveTarget(from, target.substr(j + 1), target[j] == '/');
                    got = t && t->tryGet(*this, var, v);
                    return got;
                });
                if (got)
                    return v;
            }
            Avm1Object* t = target.empty() ? liveTimeline(f) : resolvePathFrom(f, target);
            if (t)
                return getMember(Avm1Value(t), var);
            if (name.find_first_of(":/") != std::string::npos)
                return {};
        } else if (name.find('/') != std::string::npos) {
            // A slash path without a variable part is a variable of that name
            // when there is one, else the clip it leads to.
            Avm1Value v;
            if (lookupScope(f, name, v))
                return v;
            Avm1Object* t = resolvePathFrom(f, name);
            return t ? Avm1Value(t) : Avm1Value();
        }
    }
    if (name == "this" || (!caseSensitive() && avm1::equalsIgnoreCase(name, "this"))) {
        Avm1Value v;
        if (f.activation && f.activation->tryGet(*this, "this", v))
            return v;
        // A script may store a variable named "this" like any other.
        if (lookupScope(f, name, v))
            return v;
        // A function that keeps `this` only in a register has no `this` name in
        // SWF 5; later versions leave the name to the timeline.
        if (f.activation && f.version < 6)
            return {};
        // Outside functions `this` is the clip the code belongs to, also inside tellTarget.
        if (!f.activation && f.thisValue.isObject())
            return f.thisValue;
        // A function that keeps `this` in a register leaves the name to the timeline.
        if (Avm1Object* t = liveTimeline(f))
            return Avm1Value(t);
        return f.thisValue;
    }
    Avm1Value out;
    if (lookupScope(f, name, out))
        return out;
    if (avm1::equalsIgnoreCase(name, "_global") && version_ >= 5)
        return Avm1Value(global_);
    if (name[0] == '_') {
        Avm1Object* base = liveTimeline(f);
        if (avm1::equalsIgnoreCase(name, "_root") || levelNumber(name, caseSensitive()) >= 0) {
            Avm1Object* t = resolveTarget(base ? base : host_->level(0), name);
            return t ? Avm1Value(t) : Avm1Value();
        }
    }
    return {};
}

void Avm1Interpreter::setVariableIn(Avm1Frame& f, const std::string& name, const Avm1Value& v)
{
    if (name.empty())
        return;
    if (name.find_first_of(":/.") != std::string::npos) {
        std::string target, var;
        if (splitPath(name, target, var)) {
            Avm1Object* t = target.empty() ? liveTimeline(f) : resolvePathFrom(f, target);
            if (t)
                setMember(Avm1Value(t), var, v);
            return;
        }
    }
    // An existing variable anywhere in the chain (but the global object) takes the value;
    // otherwise it becomes a variable of the timeline.
    for (Avm1Scope* s = f.scope.get(); s; s = s->parent.get()) {
        Avm1Object* o = s->object;
        if (o == global_ && !s->parent)
            break;
        if (o == f.baseClip)
            o = liveTimeline(f);
        if (o && o->has(*this, name)) {
            o->set(*this, name, v);
            return;
        }
    }
    Avm1Object* timeline = liveTimeline(f);
    if (!timeline) {
        // Code without a timeline (a stage-less machine) keeps variables on its innermost scope.
        for (Avm1Scope* s = f.scope.get(); s; s = s->parent.get())
            if (s->object) {
                timeline = s->object;
                break;
            }
    }
    if (timeline)
        timeline->set(*this, name, v);
}

Avm1Value Avm1Interpreter::getVariable(const std::string& name)
{
    if (frames_.empty()) {
        Avm1Value out;
        global_->tryGet(*this, name, out);
        return out;
    }
    return getVariableIn(*frames_.back(), name);
}

void Avm1Interpreter::setVariable(const std::string& name, const Avm1Value& v)
{
    if (frames_.empty()) {
        global_->set(*this, name, v);
        return;
    }
    setVariableIn(*frames_.back(), name, v);
}

}  // namespace player
