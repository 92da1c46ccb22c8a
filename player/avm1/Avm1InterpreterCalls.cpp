// Running code: top-level action blocks, calls of script and native functions
// with their frames, `new`, and the handlers the engine calls safely.
#include "player/avm1/Avm1Interpreter.h"

#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1Frame.h"
#include "player/avm1/Avm1SuperObject.h"

#include <algorithm>
#include <cmath>

namespace player {

// --- running

void Avm1Interpreter::runActions(const std::shared_ptr<const Avm1Code>& code, Avm1Object* clip)
{
    if (!code || code->bytes.empty())
        return;
    if (runNesting_ == 0) {
        if (stopped_)
            return;
        beginRun();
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
        endRunAborted(a);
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
        if (stopped_)
            return {};
        beginRun();
    }
    ++runNesting_;
    Avm1Value result;
    try {
        result = callInRun(fn, thisValue, args, nullptr);
    } catch (const Avm1Thrown& t) {
        reportUncaught(t.value);
    } catch (const Avm1Abort& a) {
        --runNesting_;
        if (runNesting_ > 0)
            throw;
        endRunAborted(a);
        return {};
    }
    --runNesting_;
    return result;
}

bool Avm1Interpreter::callMethodIfPresent(Avm1Object* obj, const std::string& name, std::vector<Avm1Value> args)
{
    if (!obj)
        return false;
    if (stopped_ && runNesting_ == 0)
        return false;
    Avm1Value fn;
    try {
        if (!obj->tryGet(*this, name, fn))
            return false;
    } catch (const Avm1Thrown&) {
        return false;
    } catch (const Avm1Abort&) {
        if (runNesting_ > 0)
            throw;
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
    if (runNesting_ > 0)
        return callInRun(fnValue, thisValue, args, home);
    // Called from outside any run (a getter the display side reads, say).
    if (stopped_)
        return {};
    beginRun();
    ++runNesting_;
    Avm1Value result;
    try {
        result = callInRun(fnValue, thisValue, args, home);
    } catch (const Avm1Abort& a) {
        --runNesting_;
        endRunAborted(a);
        return {};
    } catch (...) {
        --runNesting_;
        throw;
    }
    --runNesting_;
    return result;
}

Avm1Value Avm1Interpreter::callInRun(const Avm1Value& fnValue, const Avm1Value& thisValue,
                                     std::vector<Avm1Value>& args, Avm1Object* home)
{
    Avm1Object* o = fnValue.asObject();
    if (!o)
        return {};
    if (o->kind() == Avm1Kind::Super) {
        // super(...) runs the constructor of the class above.
        auto* s = static_cast<Avm1SuperObject*>(o);
        Avm1Object* base = s->constructorHolder();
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
    if (Avm1Object* gone = f.baseClip; gone && gone->kind() == Avm1Kind::Clip && !Avm1ClipObject::isOnStage(gone)) {
        // A function whose clip has left the stage runs on the clip now at that
        // clip's path; with none there, on the clip it is called on, else on the root.
        const std::string& path = static_cast<Avm1ClipObject*>(gone)->lastPath;
        Avm1Object* again = path.empty() ? nullptr : resolveTarget(nullptr, path);
        Avm1Object* self = thisValue.asObject();
        if (again && again != gone && Avm1ClipObject::isOnStage(again))
            f.baseClip = again;
        else if (self && self->kind() == Avm1Kind::Clip && Avm1ClipObject::isOnStage(self))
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
        if (Avm1Object* t = thisValue.asObject(); t && t->kind() == Avm1Kind::Clip && Avm1ClipObject::isOnStage(t))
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


}  // namespace player
