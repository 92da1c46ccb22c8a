#include "player/avm1/Avm1Interpreter.h"

#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1Frame.h"
#include "player/avm1/Avm1SuperObject.h"
#include "player/avm1/Avm1TimerQueue.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace player {

Avm1Interpreter::Avm1Interpreter(int swfVersion)
    : version_(swfVersion), timers_(std::make_unique<Avm1TimerQueue>())
{
    installBuiltins();
}

Avm1Interpreter::~Avm1Interpreter()
{
    for (Avm1Object* o : objects_)
        delete o;
}

void Avm1Interpreter::setHost(Avm1Host* host)
{
    host_ = host ? host : &defaultHost_;
}

void Avm1Interpreter::installBuiltins()
{
    Avm1Object* objectProto = new Avm1Object(nullptr);
    adopt(objectProto);
    builtins_.objectProto = objectProto;
    auto* functionProto = new Avm1Object(objectProto);
    adopt(functionProto);
    builtins_.functionProto = functionProto;
    global_ = make<Avm1Object>(nullptr);
    Avm1BuiltinsInstaller::installAll(*this);
}

void Avm1Interpreter::adopt(Avm1Object* o)
{
    objects_.push_back(o);
    if (++allocatedSinceGc_ > 4096 && objects_.size() > limits_.maxObjects)
        throw Avm1Abort{"too many objects"};
}

Avm1Object* Avm1Interpreter::newObject()
{
    return make<Avm1Object>(builtins_.objectProto);
}

Avm1Array* Avm1Interpreter::newArray()
{
    return make<Avm1Array>(builtins_.arrayProto);
}

Avm1Function* Avm1Interpreter::newNative(Avm1NativeFn fn, Avm1NativeFn ctor)
{
    return make<Avm1Function>(builtins_.functionProto, fn, ctor);
}

Avm1Function* Avm1Interpreter::defineMethod(Avm1Object* on, const std::string& name, Avm1NativeFn fn, uint32_t flags)
{
    Avm1Function* f = newNative(fn);
    on->defineValue(name, Avm1Value(f), flags);
    return f;
}

Avm1Function* Avm1Interpreter::defineClass(Avm1Object* on, const std::string& name, Avm1NativeFn call,
                                           Avm1NativeFn ctor, Avm1Object* proto)
{
    Avm1Function* f = newNative(call, ctor);
    if (!proto)
        proto = newObject();
    f->defineValue("prototype", Avm1Value(proto), kAvm1DontEnum | kAvm1DontDelete);
    proto->defineValue("constructor", Avm1Value(f), kAvm1DontEnum | kAvm1DontDelete);
    if (on)
        on->defineValue(name, Avm1Value(f), kAvm1DontEnum);
    return f;
}

void Avm1Interpreter::throwError(const std::string& message)
{
    Avm1Object* e = make<Avm1Object>(builtins_.errorProto);
    e->defineValue("message", Avm1Value(message));
    throw Avm1Thrown{Avm1Value(e)};
}

Avm1Object* Avm1Interpreter::makeClipObject(Avm1Kind kind)
{
    Avm1Object* proto = kind == Avm1Kind::Button ? builtins_.buttonProto
                        : kind == Avm1Kind::TextField ? builtins_.textFieldProto
                        : kind == Avm1Kind::Video     ? builtins_.videoProto
                                                      : builtins_.movieClipProto;
    auto* o = make<Avm1ClipObject>(proto, kind);
    clipObjects_.push_back(o);
    return o;
}

int Avm1Interpreter::activeSwfVersion() const
{
    return frames_.empty() ? version_ : frames_.back()->version;
}

void Avm1Interpreter::releaseClipObject(Avm1Object* clip)
{
    auto it = std::find(clipObjects_.begin(), clipObjects_.end(), clip);
    if (it != clipObjects_.end())
        clipObjects_.erase(it);
}

void Avm1Interpreter::emitTrace(const std::string& line)
{
    if (!traceSink_)
        return;
    // Carriage returns and line feeds inside a message start new lines.
    std::string part;
    for (size_t i = 0; i < line.size(); ++i) {
        char ch = line[i];
        if (ch == '\r' || ch == '\n') {
            traceSink_(part);
            part.clear();
            continue;
        }
        part += ch;
    }
    traceSink_(part);
}

void Avm1Interpreter::checkBudget()
{
    if ((++steps_ & 0xfff) != 0)
        return;
    auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart_).count();
    if (elapsed > limits_.maxRunSeconds)
        throw Avm1Abort{"script time limit"};
    if (objects_.size() > limits_.maxObjects)
        throw Avm1Abort{"too many objects"};
}

void Avm1Interpreter::checkStringLength(size_t n) const
{
    if (n > limits_.maxStringLength)
        throw Avm1Abort{"string too long"};
}

// --- running

void Avm1Interpreter::runActions(const std::shared_ptr<const Avm1Code>& code, Avm1Object* clip)
{
    if (!code || code->bytes.empty())
        return;
    if (runNesting_ == 0) {
        runStart_ = std::chrono::steady_clock::now();
        steps_ = 0;
    }
    Avm1Frame f;
    f.code = code;
    f.baseClip = clip;
    f.thisValue = clip ? Avm1Value(clip) : Avm1Value();
    f.regs.resize(4);
    f.constants = std::make_shared<std::vector<std::string>>();
    f.version = code->swfVersion ? code->swfVersion : version_;
    auto globalScope = std::make_shared<Avm1Scope>(Avm1Scope{global_, nullptr});
    f.scope = clip ? std::make_shared<Avm1Scope>(Avm1Scope{clip, globalScope}) : globalScope;
    f.stackBase = 0;
    ++runNesting_;
    frames_.push_back(&f);
    try {
        size_t jump = 0;
        execute(f, 0, code->bytes.size(), jump);
    } catch (const Avm1Thrown& t) {
        // An uncaught exception ends this action block only.
        reportUncaught(t.value);
    } catch (const Avm1Abort& a) {
        // Endless loops and runaway recursion stop every script of this run.
        frames_.pop_back();
        --runNesting_;
        depth_ = 0;
        if (runNesting_ > 0)
            throw;
        return;
    }
    frames_.pop_back();
    --runNesting_;
    if (stack_.size() > 4096)
        stack_.clear();
}

void Avm1Interpreter::reportUncaught(const Avm1Value& value)
{
    // The player reports an exception nobody caught in the script output.
    std::string text;
    try {
        text = toString(value);
    } catch (const Avm1Thrown&) {
        text = "[type Object]";
    } catch (const Avm1Abort&) {
        text = "[type Object]";
    }
    emitTrace("Warning: Uncaught exception, " + text);
}

Avm1Value Avm1Interpreter::callFunctionSafely(const Avm1Value& fn, const Avm1Value& thisValue,
                                              std::vector<Avm1Value> args)
{
    if (runNesting_ == 0) {
        runStart_ = std::chrono::steady_clock::now();
        steps_ = 0;
    }
    ++runNesting_;
    Avm1Value result;
    try {
        result = call(fn, thisValue, args);
    } catch (const Avm1Thrown& t) {
        reportUncaught(t.value);
    } catch (const Avm1Abort&) {
        --runNesting_;
        if (runNesting_ > 0)
            throw;
        return {};
    }
    --runNesting_;
    return result;
}

bool Avm1Interpreter::callMethodIfPresent(Avm1Object* obj, const std::string& name, std::vector<Avm1Value> args)
{
    if (!obj)
        return false;
    Avm1Value fn;
    try {
        if (!obj->tryGet(*this, name, fn))
            return false;
    } catch (const Avm1Thrown&) {
        return false;
    }
    Avm1Object* f = fn.asObject();
    if (!f || !f->isCallable())
        return false;
    callFunctionSafely(fn, Avm1Value(obj), std::move(args));
    return true;
}

Avm1Object* Avm1Interpreter::currentTarget() const
{
    if (frames_.empty())
        return host_->level(0);
    Avm1Frame* f = frames_.back();
    return f->target ? f->target : f->baseClip;
}

Avm1Value Avm1Interpreter::call(const Avm1Value& fnValue, const Avm1Value& thisValue, std::vector<Avm1Value>& args,
                                Avm1Object* home)
{
    Avm1Object* o = fnValue.asObject();
    if (!o)
        return {};
    if (o->kind() == Avm1Kind::Super) {
        // super(...) runs the constructor of the class above.
        auto* s = static_cast<Avm1SuperObject*>(o);
        Avm1Object* base = s->base();
        if (!base)
            return {};
        Avm1Value ctor = base->get(*this, "__constructor__");
        auto* native = ctor.asObject() && ctor.asObject()->kind() == Avm1Kind::Function
                           ? static_cast<Avm1Function*>(ctor.asObject())
                           : nullptr;
        if (native && native->nativeConstructor() && s->thisObject()) {
            // A built-in class above: its constructor sets up this instance.
            if (depth_ >= limits_.maxCallDepth)
                throw Avm1Abort{"256 levels of recursion were exceeded"};
            ++depth_;
            struct DepthGuard {
                int& d;
                ~DepthGuard() { --d; }
            } guard{depth_};
            Avm1CallArgs c{*this, Avm1Value(s->thisObject()), args, native, true};
            Avm1Value r = native->nativeConstructor()(c);
            return r.asObject() ? r : Avm1Value(s->thisObject());
        }
        return call(ctor, Avm1Value(s->thisObject()), args, base->proto());
    }
    if (o->kind() != Avm1Kind::Function)
        return {};
    auto* fn = static_cast<Avm1Function*>(o);
    if (depth_ >= limits_.maxCallDepth)
        throw Avm1Abort{"256 levels of recursion were exceeded"};
    checkBudget();
    if (fn->native()) {
        ++depth_;
        struct DepthGuard {
            int& d;
            ~DepthGuard() { --d; }
        } guard{depth_};
        Avm1CallArgs c{*this, thisValue, args, fn, false};
        return fn->native()(c);
    }
    if (fn->script())
        return callScript(fn, thisValue, args, home);
    return {};
}

Avm1Value Avm1Interpreter::callScript(Avm1Function* fn, const Avm1Value& thisValue, std::vector<Avm1Value>& args,
                                      Avm1Object* home)
{
    const auto& d = *fn->script();
    Avm1Frame f;
    f.code = d.code;
    f.constants = d.constants ? d.constants : std::make_shared<std::vector<std::string>>();
    f.version = d.code->swfVersion ? d.code->swfVersion : version_;
    // Function bodies are Flash 5 code even inside a Flash 4 movie.
    f.version = std::max(f.version, 5);
    f.baseClip = fn->baseClip();
    f.callee = fn;
    f.home = home;
    f.thisValue = thisValue;
    f.constructing = nextCallConstructs_;
    nextCallConstructs_ = false;
    Avm1Object* activation = make<Avm1Object>(nullptr);
    f.activation = activation;
    std::shared_ptr<Avm1Scope> parent = fn->scope();
    if (Avm1Object* gone = f.baseClip; gone && gone->kind() == Avm1Kind::Clip && !host_->isAlive(gone)) {
        // A function whose clip has left the stage runs on the clip now at that
        // clip's path; with none there, on the clip it is called on, else on the root.
        const std::string& path = static_cast<Avm1ClipObject*>(gone)->lastPath;
        Avm1Object* again = path.empty() ? nullptr : resolveTarget(nullptr, path);
        Avm1Object* self = thisValue.asObject();
        if (again && again != gone && host_->isAlive(again))
            f.baseClip = again;
        else if (self && self->kind() == Avm1Kind::Clip && host_->isAlive(self))
            f.baseClip = self;
        else if (Avm1Object* root = host_->level(0))
            f.baseClip = root;
        // The scope chain reaches the new base where it held the old one.
        std::function<std::shared_ptr<Avm1Scope>(const std::shared_ptr<Avm1Scope>&)> swap =
            [&](const std::shared_ptr<Avm1Scope>& s) -> std::shared_ptr<Avm1Scope> {
            if (!s)
                return nullptr;
            if (s->object == gone)
                return std::make_shared<Avm1Scope>(Avm1Scope{f.baseClip, s->parent});
            return std::make_shared<Avm1Scope>(Avm1Scope{s->object, swap(s->parent)});
        };
        if (f.baseClip != gone)
            parent = swap(parent);
    }
    if (f.version < 6 && f.baseClip) {
        // SWF 5 functions do not close over their defining function's locals,
        // and a method called on a clip runs on that clip's timeline.
        if (Avm1Object* t = thisValue.asObject(); t && t->kind() == Avm1Kind::Clip && host_->isAlive(t))
            f.baseClip = t;
        auto globalScope = std::make_shared<Avm1Scope>(Avm1Scope{global_, nullptr});
        parent = std::make_shared<Avm1Scope>(Avm1Scope{f.baseClip, globalScope});
    }
    f.scope = std::make_shared<Avm1Scope>(Avm1Scope{activation, parent});
    f.stackBase = stack_.size();

    // The arguments array.
    auto makeArguments = [&]() {
        Avm1Array* a = newArray();
        for (size_t i = 0; i < args.size(); ++i)
            a->put(*this, static_cast<int32_t>(i), args[i]);
        a->defineValue("callee", Avm1Value(fn), kAvm1DontEnum);
        Avm1Value caller;
        if (!frames_.empty() && frames_.back()->callee)
            caller = Avm1Value(frames_.back()->callee);
        else
            caller = Avm1Value::null();
        a->defineValue("caller", caller, kAvm1DontEnum);
        return a;
    };
    auto makeSuper = [&]() -> Avm1Value {
        Avm1Object* self = thisValue.asObject();
        if (!self)
            return {};
        Avm1Object* base = home ? home : self->proto();
        return Avm1Value(make<Avm1SuperObject>(self, base));
    };

    if (d.isFunction2) {
        f.regs.resize(std::max<size_t>(d.registerCount, 1));
        uint16_t fl = d.flags;
        size_t r = 1;
        auto put = [&](const Avm1Value& v) {
            if (r < f.regs.size())
                f.regs[r] = v;
            ++r;
        };
        // Asked both to preload and to suppress, `this` and `super` keep their
        // registers but leave them empty; `arguments` is preloaded.
        if (fl & 0x01) put((fl & 0x02) ? Avm1Value() : thisValue);
        else if (!(fl & 0x02)) activation->defineValue("this", thisValue);
        if (fl & 0x04) put(Avm1Value(makeArguments()));
        else if (!(fl & 0x08)) activation->defineValue("arguments", Avm1Value(makeArguments()));
        if (fl & 0x10) put((fl & 0x20) ? Avm1Value() : makeSuper());
        else if (!(fl & 0x20)) activation->defineValue("super", makeSuper());
        if (fl & 0x40) put(Avm1Value(resolveTarget(f.baseClip, "_root")));
        if (fl & 0x80) {
            // A timeline without a parent takes no register for it.
            if (Avm1Object* p = f.baseClip ? host_->parentOf(f.baseClip) : nullptr)
                put(Avm1Value(p));
        }
        if (fl & 0x100) put(Avm1Value(global_));
        for (size_t i = 0; i < d.params.size(); ++i) {
            Avm1Value v = i < args.size() ? args[i] : Avm1Value();
            uint8_t reg = d.params[i].reg;
            if (reg != 0) {
                if (reg < f.regs.size())
                    f.regs[reg] = v;
            } else {
                activation->defineValue(d.params[i].name, v);
            }
        }
    } else {
        f.regs.resize(4);
        activation->defineValue("this", thisValue);
        activation->defineValue("arguments", Avm1Value(makeArguments()));
        activation->defineValue("super", makeSuper());
        for (size_t i = 0; i < d.params.size(); ++i)
            activation->defineValue(d.params[i].name, i < args.size() ? args[i] : Avm1Value());
    }

    ++depth_;
    frames_.push_back(&f);
    struct Unwind {
        Avm1Interpreter& vm;
        Avm1Frame& f;
        ~Unwind()
        {
            vm.frames_.pop_back();
            --vm.depth_;
            if (vm.stack_.size() > f.stackBase)
                vm.stack_.resize(f.stackBase);
        }
    } unwind{*this, f};
    size_t jump = 0;
    size_t end = std::min(d.start + d.length, d.code->bytes.size());
    execute(f, d.start, end, jump);
    return f.returnValue;
}

Avm1Value Avm1Interpreter::construct(const Avm1Value& ctorValue, std::vector<Avm1Value>& args)
{
    Avm1Object* ctor = ctorValue.asObject();
    if (!ctor || !ctor->isCallable())
        return {};
    auto* fn = static_cast<Avm1Function*>(ctor);
    Avm1Value protoValue = ctor->get(*this, "prototype");
    Avm1Object* obj = make<Avm1Object>(protoValue.asObject());
    obj->defineValue("__constructor__", ctorValue, kAvm1DontEnum);
    if (version_ < 7)
        obj->defineValue("constructor", ctorValue, kAvm1DontEnum);
    if (fn->nativeConstructor()) {
        if (depth_ >= limits_.maxCallDepth)
            throw Avm1Abort{"256 levels of recursion were exceeded"};
        ++depth_;
        struct DepthGuard {
            int& d;
            ~DepthGuard() { --d; }
        } guard{depth_};
        Avm1CallArgs c{*this, Avm1Value(obj), args, fn, true};
        Avm1Value r = fn->nativeConstructor()(c);
        if (c.refused)
            return {};
        if (Avm1Object* ro = r.asObject())
            return Avm1Value(ro);
        return Avm1Value(obj);
    }
    nextCallConstructs_ = fn->script() != nullptr;
    struct ResetFlag {
        bool& b;
        ~ResetFlag() { b = false; }
    } resetFlag{nextCallConstructs_};
    call(ctorValue, Avm1Value(obj), args, protoValue.asObject());
    return Avm1Value(obj);
}

bool Avm1Interpreter::innermostCallConstructs() const
{
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it)
        if ((*it)->callee)
            return (*it)->constructing;
    return false;
}

Avm1Value Avm1Interpreter::callMethod(const Avm1Value& objValue, const std::string& name, std::vector<Avm1Value>& args)
{
    if (name.empty()) {
        // An empty method name calls the object itself, as the CallMethod action does.
        if (!objValue.asObject() || !objValue.asObject()->isCallable())
            return {};
        return call(objValue, Avm1Value(), args);
    }
    Avm1Value fn = getMember(objValue, name);
    if (!fn.asObject() || !fn.asObject()->isCallable())
        return {};
    return call(fn, objValue, args);
}

// --- conversions

std::string Avm1Interpreter::toString(const Avm1Value& v)
{
    switch (v.type()) {
    case Avm1Type::Undefined:
        return version_ >= 7 ? "undefined" : "";
    case Avm1Type::Null:
        return "null";
    case Avm1Type::Boolean:
        if (activeSwfVersion() < 5)
            return v.asBool() ? "1" : "0";
        return v.asBool() ? "true" : "false";
    case Avm1Type::Number:
        return avm1::numberToString(v.asNumber());
    case Avm1Type::String:
        return v.asString();
    case Avm1Type::Object:
        break;
    }
    Avm1Object* o = v.asObject();
    Avm1Kind k = o->kind();
    // Display objects (a video placed on the stage too) read as their target paths.
    if (k == Avm1Kind::Clip || k == Avm1Kind::Button || k == Avm1Kind::TextField || k == Avm1Kind::Video) {
        if (host_->isAlive(o))
            return targetPath(o);
        // A reference to a removed clip names whatever now lives at its path, or nothing.
        auto* c = static_cast<Avm1ClipObject*>(o);
        if (!c->lastPath.empty())
            if (Avm1Object* again = resolveTarget(nullptr, c->lastPath); again && again != c && host_->isAlive(again))
                return targetPath(again);
        return "";
    }
    Avm1Value fn;
    if (k == Avm1Kind::Super) {
        // `super` reads as its object does through the class above: that class's
        // toString, called on the object.
        Avm1Value r;
        if (callThroughSuper(o, "toString", r) && r.isString())
            return r.asString();
        return "[type Object]";
    }
    if (o->tryGet(*this, "toString", fn) && fn.asObject() && fn.asObject()->isCallable()) {
        std::vector<Avm1Value> none;
        Avm1Value r = call(fn, v, none);
        // A toString answering anything but text leaves the type name.
        if (r.isString())
            return r.asString();
        return k == Avm1Kind::Function ? "[type Function]" : "[type Object]";
    }
    return k == Avm1Kind::Function ? "[type Function]" : "[type Object]";
}

bool Avm1Interpreter::callThroughSuper(Avm1Object* super, const char* name, Avm1Value& result)
{
    auto* sup = static_cast<Avm1SuperObject*>(super);
    Avm1Object* startAt = sup->base() ? sup->base()->proto() : nullptr;
    Avm1Value fn;
    if (!startAt || !startAt->tryGet(*this, name, fn) || !fn.asObject() || !fn.asObject()->isCallable())
        return false;
    std::vector<Avm1Value> none;
    result = call(fn, Avm1Value(sup->thisObject()), none);
    return true;
}

Avm1Value Avm1Interpreter::toPrimitive(const Avm1Value& v, bool preferString)
{
    Avm1Object* o = v.asObject();
    if (!o)
        return v;
    Avm1Kind k = o->kind();
    if (preferString)
        return Avm1Value(toString(v));
    Avm1Value fn;
    if (k == Avm1Kind::Super) {
        // `super` asks the class above for valueOf, on its object.
        Avm1Value r;
        if (callThroughSuper(o, "valueOf", r))
            return r.isPrimitive() ? r : v;
        return {};
    }
    if (k == Avm1Kind::Date && version_ >= 6) {
        // Dates ask toString first (SWF 5 dates use valueOf like other objects).
        if (o->tryGet(*this, "toString", fn) && fn.asObject() && fn.asObject()->isCallable()) {
            std::vector<Avm1Value> none;
            Avm1Value r = call(fn, v, none);
            return r.isPrimitive() ? r : v;
        }
        return Avm1Value("undefined");
    }
    if (o->tryGet(*this, "valueOf", fn) && fn.asObject() && fn.asObject()->isCallable()) {
        std::vector<Avm1Value> none;
        Avm1Value r = call(fn, v, none);
        // A valueOf that answers with an object leaves the object itself: the
        // player does not fall back to toString here (numbers become NaN,
        // concatenation asks toString later).
        return r.isPrimitive() ? r : v;
    }
    return {};
}

double Avm1Interpreter::toNumber(const Avm1Value& v)
{
    switch (v.type()) {
    case Avm1Type::Undefined:
    case Avm1Type::Null:
        return version_ >= 7 ? std::nan("") : 0.0;
    case Avm1Type::Boolean:
        return v.asBool() ? 1 : 0;
    case Avm1Type::Number:
        return v.asNumber();
    case Avm1Type::String:
        return avm1::stringToNumber(v.asString(), version_);
    case Avm1Type::Object:
        break;
    }
    Avm1Value p = toPrimitive(v);
    if (p.isObject())  // SWF 4 reads the object's text instead (usually 0)
        return version_ < 5 ? avm1::stringToNumberSwf4(toString(p)) : std::nan("");
    if (p.isUndefined() || p.isNull())
        return std::nan("");
    return toNumber(p);
}

bool Avm1Interpreter::toBoolean(const Avm1Value& v) const
{
    switch (v.type()) {
    case Avm1Type::Undefined:
    case Avm1Type::Null:
        return false;
    case Avm1Type::Boolean:
        return v.asBool();
    case Avm1Type::Number:
        return v.asNumber() != 0 && !std::isnan(v.asNumber());
    case Avm1Type::String:
        if (version_ >= 7)
            return !v.asString().empty();
        {
            double n = avm1::stringToNumber(v.asString(), version_);
            return n != 0 && !std::isnan(n);
        }
    case Avm1Type::Object:
        return true;
    }
    return false;
}

Avm1Object* Avm1Interpreter::toObject(const Avm1Value& v)
{
    switch (v.type()) {
    case Avm1Type::Undefined:
    case Avm1Type::Null:
        return nullptr;
    case Avm1Type::Object:
        return v.asObject();
    case Avm1Type::Boolean: {
        Avm1Object* o = make<Avm1Object>(builtins_.booleanProto);
        o->setPrimitive(v);
        return o;
    }
    case Avm1Type::Number: {
        Avm1Object* o = make<Avm1Object>(builtins_.numberProto);
        o->setPrimitive(v);
        return o;
    }
    case Avm1Type::String: {
        Avm1Object* o = make<Avm1Object>(builtins_.stringProto);
        o->setPrimitive(v);
        o->defineValue("length", Avm1Value(static_cast<double>(avm1::utf16Length(v.asString()))), kAvm1DontEnum | kAvm1DontDelete);
        return o;
    }
    }
    return nullptr;
}

std::string Avm1Interpreter::typeOf(const Avm1Value& v)
{
    switch (v.type()) {
    case Avm1Type::Undefined: return "undefined";
    case Avm1Type::Null: return "null";
    case Avm1Type::Boolean: return "boolean";
    case Avm1Type::Number: return "number";
    case Avm1Type::String: return "string";
    case Avm1Type::Object: break;
    }
    switch (v.asObject()->kind()) {
    case Avm1Kind::Function: return "function";
    case Avm1Kind::Clip: return "movieclip";
    default: return "object";
    }
}

bool Avm1Interpreter::strictEquals(const Avm1Value& a, const Avm1Value& b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case Avm1Type::Undefined:
    case Avm1Type::Null: return true;
    case Avm1Type::Boolean: return a.asBool() == b.asBool();
    case Avm1Type::Number:
        // The player compares NaN equal to itself.
        return a.asNumber() == b.asNumber() || (std::isnan(a.asNumber()) && std::isnan(b.asNumber()));
    case Avm1Type::String: return a.asString() == b.asString();
    case Avm1Type::Object:
        if (a.asObject() == b.asObject())
            return true;
        // Scripts know clips by their target paths: two clips of one name in one
        // place are the same clip to them.
        return a.asObject()->kind() == Avm1Kind::Clip && b.asObject()->kind() == Avm1Kind::Clip
            && host_->isAlive(a.asObject()) && host_->isAlive(b.asObject())
            && targetPath(a.asObject()) == targetPath(b.asObject());
    }
    return false;
}

bool Avm1Interpreter::looseEquals(const Avm1Value& a, const Avm1Value& b)
{
    if (version_ < 6 && a.isObject() && b.isObject() && a.asObject() != b.asObject()) {
        // SWF 5 compares two objects by their values.
        Avm1Value pa = toPrimitive(a);
        Avm1Value pb = toPrimitive(b);
        if (pa.isObject() || pb.isObject())
            return strictEquals(pa, pb);
        return looseEquals(pa, pb);
    }
    if (a.type() == b.type())
        return strictEquals(a, b);
    if (a.isNullish() && b.isNullish())
        return true;
    // An object without valueOf turns into undefined and so equals undefined and null.
    if (a.isObject() && b.isNullish()) {
        Avm1Value p = toPrimitive(a);
        return !p.isObject() && p.isNullish();
    }
    if (b.isObject() && a.isNullish()) {
        Avm1Value p = toPrimitive(b);
        return !p.isObject() && p.isNullish();
    }
    if (a.isNullish() || b.isNullish())
        return false;
    if (a.isNumber() && b.isString())
        return a.asNumber() == toNumber(b);
    if (a.isString() && b.isNumber())
        return toNumber(a) == b.asNumber();
    if (a.isBool())
        return looseEquals(Avm1Value(a.asBool() ? 1.0 : 0.0), b);
    if (b.isBool())
        return looseEquals(a, Avm1Value(b.asBool() ? 1.0 : 0.0));
    if (a.isObject() && !b.isObject()) {
        Avm1Value p = toPrimitive(a);
        if (p.isObject())
            return false;
        return looseEquals(p, b);
    }
    if (b.isObject() && !a.isObject()) {
        Avm1Value p = toPrimitive(b);
        if (p.isObject())
            return false;
        return looseEquals(a, p);
    }
    return false;
}

Avm1Value Avm1Interpreter::lessThan(const Avm1Value& a, const Avm1Value& b)
{
    // An operand that stays an object after valueOf makes the comparison false
    // before the other operand is looked at.
    // Display objects take part as NaN.
    auto operand = [&](const Avm1Value& v) {
        Avm1Object* o = v.asObject();
        if (o && (o->kind() == Avm1Kind::Clip || o->kind() == Avm1Kind::Button || o->kind() == Avm1Kind::TextField))
            return Avm1Value(std::nan(""));
        return toPrimitive(v);
    };
    Avm1Value pa = operand(a);
    if (pa.isObject())
        return Avm1Value(false);
    Avm1Value pb = operand(b);
    if (pb.isObject())
        return Avm1Value(false);
    if (pa.isString() && pb.isString())
        return Avm1Value(avm1::compareText(pa.asString(), pb.asString()) < 0);
    double x = toNumber(pa), y = toNumber(pb);
    if (std::isnan(x) || std::isnan(y))
        return {};
    return Avm1Value(x < y);
}

bool Avm1Interpreter::instanceOf(const Avm1Value& v, Avm1Object* ctor)
{
    Avm1Object* o = v.asObject();
    if (!o || !ctor)
        return false;
    Avm1Object* proto = ctor->get(*this, "prototype").asObject();
    if (!proto)
        return false;
    int guard = 0;
    for (Avm1Object* p = o->proto(); p && guard < 256; p = p->proto(), ++guard) {
        if (p == proto)
            return true;
        // Interfaces a class declared with `implements`.
        for (Avm1Object* iface : p->interfaces()) {
            if (iface == ctor)
                return true;
            if (iface->get(*this, "prototype").asObject() == proto)
                return true;
        }
    }
    return false;
}

// --- members

Avm1Value Avm1Interpreter::getMember(const Avm1Value& obj, const std::string& name)
{
    switch (obj.type()) {
    case Avm1Type::Undefined:
    case Avm1Type::Null:
        return {};
    case Avm1Type::String:
        if (name == "length" || (!caseSensitive() && avm1::equalsIgnoreCase(name, "length")))
            return Avm1Value(static_cast<double>(avm1::utf16Length(obj.asString())));
        [[fallthrough]];
    case Avm1Type::Boolean:
    case Avm1Type::Number: {
        Avm1Object* proto = obj.isString() ? builtins_.stringProto
                            : obj.isNumber() ? builtins_.numberProto
                                             : builtins_.booleanProto;
        if (!proto)
            return {};
        // Look the name up on the prototype but run getters with the primitive as this.
        Avm1Value out;
        for (Avm1Object* p = proto; p; p = p->proto()) {
            Avm1Property* prop = p->findOwn(name, caseSensitive());
            if (!prop)
                continue;
            if (prop->isAccessor()) {
                std::vector<Avm1Value> none;
                return prop->getter ? call(Avm1Value(prop->getter), obj, none) : Avm1Value();
            }
            return prop->value;
        }
        if ((caseSensitive() ? name == "__proto__" : avm1::equalsIgnoreCase(name, "__proto__")))
            return Avm1Value(proto);
        return {};
    }
    case Avm1Type::Object:
        break;
    }
    Avm1Object* o = obj.asObject();
    if (o->kind() == Avm1Kind::Super) {
        auto* s = static_cast<Avm1SuperObject*>(o);
        Avm1Object* start = s->base() ? s->base()->proto() : nullptr;
        if (!start)
            return {};
        Avm1Value out;
        start->tryGet(*this, name, out);
        return out;
    }
    if (o->kind() == Avm1Kind::Clip || o->kind() == Avm1Kind::Button || o->kind() == Avm1Kind::TextField) {
        // A reference to a removed clip finds its replacement by path; with none
        // there it reaches nothing.
        auto* c = static_cast<Avm1ClipObject*>(o);
        if (!host_->isAlive(c) && !c->lastPath.empty()) {
            Avm1Object* again = resolveTarget(nullptr, c->lastPath);
            if (!again || again == c || !host_->isAlive(again))
                return {};
            o = again;
        }
    }
    Avm1Value out;
    if (o->tryGet(*this, name, out))
        return out;
    return resolveMissing(o, name);
}

Avm1Value Avm1Interpreter::resolveMissing(Avm1Object* o, const std::string& name)
{
    // A missing member asks the first __resolve object along the chain (values
    // that are not plain objects or functions are passed over).
    bool cs = caseSensitive();
    int guard = 0;
    for (Avm1Object* p = o; p && guard < 256; p = p->proto(), ++guard) {
        Avm1Property* r = p->findOwn("__resolve", cs);
        if (!r)
            continue;
        if (r->isAccessor())
            return {};
        Avm1Object* fn = r->value.asObject();
        if (!fn)
            continue;
        Avm1Kind k = fn->kind();
        if (k == Avm1Kind::Clip || k == Avm1Kind::Button || k == Avm1Kind::TextField)
            continue;
        if (!fn->isCallable())
            return {};
        std::vector<Avm1Value> args{Avm1Value(name)};
        return call(Avm1Value(fn), Avm1Value(o), args);
    }
    return {};
}

void Avm1Interpreter::setMember(const Avm1Value& obj, const std::string& name, const Avm1Value& v)
{
    Avm1Object* o = obj.asObject();
    if (!o)
        return;
    if (o->kind() == Avm1Kind::Super)
        o = static_cast<Avm1SuperObject*>(o)->thisObject();
    if (!o)
        return;
    if (o->kind() == Avm1Kind::Clip || o->kind() == Avm1Kind::Button || o->kind() == Avm1Kind::TextField) {
        auto* c = static_cast<Avm1ClipObject*>(o);
        if (!host_->isAlive(c) && !c->lastPath.empty()) {
            if (Avm1Object* again = resolveTarget(nullptr, c->lastPath); again && again != c)
                o = again;
        }
    }
    o->set(*this, name, v);
}

// --- garbage collection

void Avm1Interpreter::collectGarbage()
{
    if (runNesting_ > 0 || !frames_.empty())
        return;
    Avm1Tracer t;
    t.mark(global_);
    Avm1Object* roots[] = {builtins_.objectProto, builtins_.functionProto, builtins_.arrayProto,
                           builtins_.stringProto, builtins_.numberProto, builtins_.booleanProto,
                           builtins_.dateProto, builtins_.errorProto, builtins_.movieClipProto,
                           builtins_.buttonProto, builtins_.textFieldProto, builtins_.videoProto, builtins_.object,
                           builtins_.function, builtins_.array};
    for (Avm1Object* r : roots)
        t.mark(r);
    for (Avm1Object* c : clipObjects_)
        t.mark(c);
    for (Avm1Object* r : extraRoots_)
        t.mark(r);
    for (auto& [name, ctor] : registeredClasses_)
        t.mark(ctor);
    for (auto& v : stack_)
        t.mark(v);
    timers_->trace(t);
    while (!t.pending.empty()) {
        Avm1Object* o = t.pending.back();
        t.pending.pop_back();
        o->trace(t);
    }
    size_t keep = 0;
    for (Avm1Object* o : objects_) {
        if (o->gcMarked) {
            o->gcMarked = false;
            objects_[keep++] = o;
        } else {
            delete o;
        }
    }
    objects_.resize(keep);
    allocatedSinceGc_ = 0;
}

void Avm1Interpreter::registerClass(const std::string& exportName, Avm1Object* ctor)
{
    // Names before Flash 7 match in any case: a later registration takes the name over.
    auto sameName = [this, &exportName](const std::string& other) {
        if (caseSensitive())
            return other == exportName;
        if (other.size() != exportName.size())
            return false;
        for (size_t i = 0; i < other.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(other[i])) != std::tolower(static_cast<unsigned char>(exportName[i])))
                return false;
        return true;
    };
    std::erase_if(classAliases_, [&](const auto& a) { return sameName(a.first); });
    if (ctor && classAliases_.size() < 4096)
        classAliases_.emplace_back(exportName, ctor);
    if (ctor)
        registeredClasses_[exportName] = ctor;
    else
        registeredClasses_.erase(exportName);
}

std::string Avm1Interpreter::classAlias(Avm1Object* ctor) const
{
    for (auto it = classAliases_.rbegin(); it != classAliases_.rend(); ++it)
        if (it->second == ctor)
            return it->first;
    return {};
}

Avm1Object* Avm1Interpreter::registeredClass(const std::string& exportName) const
{
    auto it = registeredClasses_.find(exportName);
    return it == registeredClasses_.end() ? nullptr : it->second;
}

void Avm1Interpreter::broadcast(const std::string& objectName, const std::string& name, std::vector<Avm1Value> args)
{
    Avm1Object* o = global_->get(*this, objectName).asObject();
    if (!o)
        return;
    args.insert(args.begin(), Avm1Value(name));
    callMethodIfPresent(o, "broadcastMessage", std::move(args));
}

namespace {
std::string urlEscape(const std::string& s)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : s) {
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) {
            out += static_cast<char>(ch);
        } else {
            out += '%';
            out += kHex[ch >> 4];
            out += kHex[ch & 15];
        }
    }
    return out;
}

int hexValue(char ch)
{
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

std::string urlUnescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}
}  // namespace

std::string Avm1Interpreter::encodeVariables(Avm1Object* o)
{
    std::vector<std::string> names;
    o->enumerableNames(*this, names);
    std::string out;
    // In for..in order (newest first), as the player writes them.
    for (const std::string& name : names) {
        Avm1Value v = o->get(*this, name);
        if (v.isObject() && v.asObject()->isCallable())
            continue;
        if (!out.empty())
            out += '&';
        out += urlEscape(name) + "=" + urlEscape(v.isUndefined() ? std::string("undefined") : toString(v));
    }
    return out;
}

void Avm1Interpreter::decodeVariables(Avm1Object* o, const std::string& text)
{
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t amp = text.find('&', pos);
        std::string pair = text.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            std::string name = urlUnescape(pair.substr(0, eq));
            std::string value = eq == std::string::npos ? std::string() : urlUnescape(pair.substr(eq + 1));
            if (!name.empty())
                o->set(*this, name, Avm1Value(value));
        }
        if (amp == std::string::npos)
            break;
        pos = amp + 1;
    }
}

double Avm1Interpreter::random()
{
    randomState_ = randomState_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(randomState_ >> 11) / 9007199254740992.0;
}

void Avm1Interpreter::runTimers(double nowMs)
{
    nowMs_ = nowMs;
    timers_->run(*this, nowMs);
}

}  // namespace player
