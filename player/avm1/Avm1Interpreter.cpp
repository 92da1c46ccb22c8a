// The ActionScript 1/2 machine's own housekeeping: making objects and built-in
// classes, the limits of a run, garbage collection, registered classes and the
// url-encoded variables of LoadVars and SharedObject.
#include "player/avm1/Avm1Interpreter.h"

#include <malloc.h>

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
    memoryTaken(sizeof(Avm1Object) + 64);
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

namespace {

/// Bytes the process heap holds now (small blocks and mapped large ones).
size_t processHeapBytes()
{
    const struct mallinfo2 m = ::mallinfo2();
    return m.uordblks + m.hblkhd;
}

std::string secondsText(double s)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

}  // namespace

void Avm1Interpreter::beginRun()
{
    runStart_ = std::chrono::steady_clock::now();
    steps_ = 0;
    // Read at the run's first look at memory, not here: reading the heap locks
    // every allocator arena, and most runs are over long before they take a
    // few megabytes (what a run takes before that first look is not counted).
    heapAtRunStart_ = kHeapUnread;
    takenSinceCheck_ = 0;
}

void Avm1Interpreter::endRunAborted(const Avm1Abort& abort)
{
    if (!abort.final || stopped_)
        return;
    stopped_ = true;
    stopReason_ = abort.reason;
    host_->scriptsStopped(abort.reason);
}

void Avm1Interpreter::checkBudget()
{
    if ((++steps_ & 0xfff) != 0)
        return;
    auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart_).count();
    if (elapsed > limits_.maxRunSeconds)
        throw Avm1Abort{"a script ran longer than " + secondsText(limits_.maxRunSeconds)
                            + " seconds: the movie's scripts were stopped",
            true};
    if (objects_.size() > limits_.maxObjects)
        throw Avm1Abort{"the movie's scripts made too many objects and were stopped", true};
    if ((steps_ & 0xffff) == 0)
        checkMemory();
}

void Avm1Interpreter::checkMemory()
{
    // What this run took on top of what the movie already held. Every movie
    // of the program shares the heap, so only a run's own growth counts; what
    // survives it is measured object by object at the next collection.
    takenSinceCheck_ = 0;
    const size_t heap = processHeapBytes();
    if (heapAtRunStart_ == kHeapUnread)
        heapAtRunStart_ = heap;
    const size_t grown = heap > heapAtRunStart_ ? heap - heapAtRunStart_ : 0;
    if (grown + retainedBytes_ > limits_.maxMemoryBytes)
        throw Avm1Abort{"the movie's scripts took more memory than a movie may have and were stopped", true};
}

void Avm1Interpreter::memoryTaken(size_t bytes)
{
    // Texts and objects made are counted as they are made; every few
    // megabytes the heap is looked at.
    takenSinceCheck_ += bytes;
    if (takenSinceCheck_ > kMemoryCheckBytes && runNesting_ > 0)
        checkMemory();
}

void Avm1Interpreter::checkStringLength(size_t n)
{
    if (n > limits_.maxStringLength)
        throw Avm1Abort{"string too long"};
    memoryTaken(n);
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
    // What the survivors hold, object by object: a movie that keeps more than
    // its budget from frame to frame has its scripts stopped.
    size_t held = 0;
    for (const Avm1Object* o : objects_)
        held += o->footprint();
    retainedBytes_ = held;
    if (held > limits_.maxMemoryBytes)
        endRunAborted(Avm1Abort{"the movie's scripts kept more memory than a movie may have and were stopped", true});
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
