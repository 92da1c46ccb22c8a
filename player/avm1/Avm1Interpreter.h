#pragma once
// The ActionScript 1/2 machine: runs action blocks of SWF 3-8 against a global
// object, built-in classes and a host that supplies the display.

#include "player/avm1/Avm1Function.h"
#include "player/avm1/Avm1Host.h"
#include "player/avm1/Avm1Object.h"
#include "player/avm1/Avm1Value.h"
#include "player/avm1/BitmapDataObject.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace player {

class Avm1Array;
class Avm1TimerQueue;

/// A script exception in flight (throw, or an error a built-in raises).
struct Avm1Thrown {
    Avm1Value value;
};

/// Why a run was stopped before its end; not catchable by scripts. A final
/// abort (too slow, too much memory) stops the movie's scripts for good.
struct Avm1Abort {
    std::string reason;
    bool final = false;
};

/// Safety limits of one movie's scripts.
struct Avm1Limits {
    int maxCallDepth = 256;
    /// Wall time one top-level run may take before it is stopped.
    double maxRunSeconds = 15.0;
    /// Live objects a movie may hold.
    size_t maxObjects = 4'000'000;
    /// Longest string a script may build.
    size_t maxStringLength = 64u << 20;
    /// Memory a movie's scripts may hold: what its objects keep (measured at
    /// each collection) and what one run takes on top of that.
    size_t maxMemoryBytes = size_t(512) << 20;
};

/// The built-in prototypes and constructors a movie's scripts see.
struct Avm1Builtins {
    Avm1Object* objectProto = nullptr;
    Avm1Object* functionProto = nullptr;
    Avm1Object* arrayProto = nullptr;
    Avm1Object* stringProto = nullptr;
    Avm1Object* numberProto = nullptr;
    Avm1Object* booleanProto = nullptr;
    Avm1Object* dateProto = nullptr;
    Avm1Object* errorProto = nullptr;
    Avm1Object* movieClipProto = nullptr;
    Avm1Object* buttonProto = nullptr;
    Avm1Object* textFieldProto = nullptr;
    Avm1Object* videoProto = nullptr;
    /// LocalConnection receivers by connection name.
    Avm1Object* localConnections = nullptr;
    Avm1Object* object = nullptr;
    Avm1Object* function = nullptr;
    Avm1Object* array = nullptr;
    /// The built-in String, Number and Boolean classes primitives are boxed with.
    Avm1Object* stringClass = nullptr;
    Avm1Object* numberClass = nullptr;
    Avm1Object* booleanClass = nullptr;
    /// getBounds of a clip without bounds reports ...35 until Flash 8 code asked
    /// for bounds once (or the movie is Flash 8 or later); ...4 from then on.
    bool invalidBoundsRounded = false;
};

/// Keyboard and mouse state scripts can query (Key, Mouse).
struct Avm1InputState {
    bool keys[256] = {};
    bool toggled[256] = {};  // flips on every press (caps lock and the like)
    int lastKeyCode = 0;
    int lastCharCode = 0;
    bool mouseVisible = true;
    bool isKeyDown(int code) const { return code >= 0 && code < 256 && keys[code]; }
    bool isToggled(int code) const { return code >= 0 && code < 256 && toggled[code]; }
    /// A key (or mouse button 1) went down or up.
    void key(int code, bool down)
    {
        if (code < 0 || code >= 256)
            return;
        if (down && !keys[code])
            toggled[code] = !toggled[code];
        keys[code] = down;
    }
};

/// One running activation: a top-level action block or a function call.
struct Avm1Frame;
/// One action as the action loop hands it on.
struct Avm1Action;

/// The machine. One per movie instance; not thread-safe.
class Avm1Interpreter {
public:
    explicit Avm1Interpreter(int swfVersion);
    ~Avm1Interpreter();
    Avm1Interpreter(const Avm1Interpreter&) = delete;
    Avm1Interpreter& operator=(const Avm1Interpreter&) = delete;

    /// The display side; nullptr restores the stage-less default. Not owned.
    void setHost(Avm1Host* host);
    Avm1Host& host() { return *host_; }
    /// Where trace() lines go.
    void setTraceSink(std::function<void(const std::string&)> sink) { traceSink_ = std::move(sink); }
    void setLimits(const Avm1Limits& l) { limits_ = l; }
    const Avm1Limits& limits() const { return limits_; }

    /// Runs one action block (frame, init, clip or button actions) with `clip` as
    /// its timeline. Script errors and exhausted budgets end the block quietly.
    void runActions(const std::shared_ptr<const Avm1Code>& code, Avm1Object* clip);
    /// Drops what the action blocks of a frame left on the shared stack; the blocks
    /// of one frame see each other's leftovers, those of the next frame do not.
    void clearStack()
    {
        if (frames_.empty())
            stack_.clear();
    }
    /// Calls a function value; exceptions and aborts are absorbed (event handlers).
    Avm1Value callFunctionSafely(const Avm1Value& fn, const Avm1Value& thisValue, std::vector<Avm1Value> args);
    /// Calls a method by name on an object when it exists (event handlers).
    bool callMethodIfPresent(Avm1Object* obj, const std::string& name, std::vector<Avm1Value> args);

    /// Whether the movie's scripts were stopped for good, and why.
    bool stopped() const { return stopped_; }
    const std::string& stopReason() const { return stopReason_; }
    /// Whether script code is running now (a run is under way).
    bool running() const { return runNesting_ > 0; }
    /// What the movie's objects held at the last collection (bytes, estimated).
    size_t retainedBytes() const { return retainedBytes_; }

    // --- calls (may throw Avm1Thrown / Avm1Abort)
    /// Outside a run, a call is a run of its own: it gets the time and memory
    /// budget, and an abort ends it quietly.
    Avm1Value call(const Avm1Value& fn, const Avm1Value& thisValue, std::vector<Avm1Value>& args,
                   Avm1Object* home = nullptr);
    Avm1Value construct(const Avm1Value& ctor, std::vector<Avm1Value>& args);
    /// Calls obj[name](args) with obj as this; undefined when there is no such function.
    Avm1Value callMethod(const Avm1Value& obj, const std::string& name, std::vector<Avm1Value>& args);

    // --- conversions in the current movie's version
    int swfVersion() const { return version_; }
    /// SWF version of the code running now (the movie's when none runs).
    int activeSwfVersion() const;
    bool caseSensitive() const { return version_ >= 7; }
    std::string toString(const Avm1Value& v);
    double toNumber(const Avm1Value& v);
    bool toBoolean(const Avm1Value& v) const;
    Avm1Value toPrimitive(const Avm1Value& v, bool preferString = false);
    /// Wraps primitives in an object made by _global's String, Number or Boolean
    /// as scripts left it; nullptr for undefined and null, or when that names no
    /// function that can make one.
    Avm1Object* toObject(const Avm1Value& v);
    /// How a primitive becomes an object: with the built-in class (no call needed),
    /// with a script function put in its place (in `ctor`), or not at all.
    enum class Boxing { Builtin, Script, None };
    Boxing boxingOf(const Avm1Value& primitive, Avm1Value& ctor);
    /// A primitive named as a function to call is made an object first (one that
    /// cannot be called): a script class in the built-in's place runs for it.
    void boxCalledPrimitive(const Avm1Value& v);
    /// The typeof text of a value.
    std::string typeOf(const Avm1Value& v);
    int32_t toInt32(const Avm1Value& v) { return avm1::toInt32(toNumber(v)); }
    /// Abstract equality (==) of SWF 5 and later.
    bool looseEquals(const Avm1Value& a, const Avm1Value& b);
    bool strictEquals(const Avm1Value& a, const Avm1Value& b);
    /// a < b: true, false or undefined (NaN involved).
    Avm1Value lessThan(const Avm1Value& a, const Avm1Value& b);
    /// instanceof over __proto__ chains (and implemented interfaces).
    bool instanceOf(const Avm1Value& v, Avm1Object* ctor);
    /// The InstanceOf action: only objects are instances; a primitive class or
    /// prototype is made an object first (and so matches nothing); the class's
    /// prototype is its own plain value (no getter runs, no inherited one counts,
    /// whatever the version); removed clips and clips as prototypes match nothing.
    bool instanceOfAction(const Avm1Value& v, const Avm1Value& ctor);

    // --- objects
    template <class T, class... A>
    T* make(A&&... a)
    {
        auto* o = new T(std::forward<A>(a)...);
        adopt(o);
        return o;
    }
    Avm1Object* newObject();
    Avm1Array* newArray();
    /// A native function with Function.prototype as its __proto__.
    Avm1Function* newNative(Avm1NativeFn fn, Avm1NativeFn ctor = nullptr);
    /// Defines a native method on an object (hidden from for..in, like built-ins).
    Avm1Function* defineMethod(Avm1Object* on, const std::string& name, Avm1NativeFn fn, uint32_t flags = kAvm1DontEnum);
    /// A constructor with a fresh prototype object linked both ways.
    Avm1Function* defineClass(Avm1Object* on, const std::string& name, Avm1NativeFn call, Avm1NativeFn ctor,
                              Avm1Object* proto);
    /// Builds an Error object of the given class name with a message (for built-ins that throw).
    [[noreturn]] void throwError(const std::string& message);
    Avm1Object* global() const { return global_; }
    Avm1Builtins& builtins() { return builtins_; }
    Avm1TimerQueue& timers() { return *timers_; }

    /// Makes the script object for a display object (kind Clip, Button or TextField).
    Avm1Object* makeClipObject(Avm1Kind kind);
    /// Forgets a clip object whose display object is gone (it may still be referenced).
    void releaseClipObject(Avm1Object* clip);
    /// Target path text of a clip, such as "_level0.a.b" (slash form when `slash`).
    std::string targetPath(Avm1Object* clip, bool slash = false);
    /// Resolves a target path ("/a/b", "_root.a", "..", "a:b") from a clip.
    /// The clip a frame's variables and timeline actions go to: the told clip,
    /// else the clip the code belongs to; once that is gone, the root.
    Avm1Object* liveTimeline(const Avm1Frame& f);
    /// `slashes`: the path continues one already written with '/' (dots are then part of names).
    Avm1Object* resolveTarget(Avm1Object* from, const std::string& path, bool slashes = false);

    // --- time
    /// Runs due timers (setInterval/setTimeout); `nowMs` is the movie's clock.
    void runTimers(double nowMs);
    double nowMs() const { return nowMs_; }
    void setClock(double ms) { nowMs_ = ms; }

    /// Keyboard and mouse state.
    Avm1InputState& input() { return input_; }
    /// Calls `name` on every listener of a broadcaster object (Key, Mouse, Stage).
    void broadcast(const std::string& objectName, const std::string& name, std::vector<Avm1Value> args = {});
    /// Enumerable properties as "name=value&..." with escape() encoding (LoadVars, SharedObject).
    std::string encodeVariables(Avm1Object* o);
    /// Sets properties from "name=value&..." text.
    void decodeVariables(Avm1Object* o, const std::string& text);
    /// A pseudo-random number in [0, 1) (Math.random).
    double random();
    /// Frees objects no longer reachable; only between runs.
    void collectGarbage();
    size_t liveObjects() const { return objects_.size(); }
    /// Collects only when enough was allocated since the last pass (cheap to call every frame).
    void collectGarbageIfDue()
    {
        if (allocatedSinceGc_ > 20000 && allocatedSinceGc_ * 2 > objects_.size())
            collectGarbage();
    }
    /// Extra objects the host keeps alive (listeners, clips awaiting events).
    void addRoot(Avm1Object* o) { extraRoots_.push_back(o); }
    /// Drops one addRoot() of the object.
    void removeRoot(Avm1Object* o)
    {
        for (auto it = extraRoots_.begin(); it != extraRoots_.end(); ++it)
            if (*it == o) {
                extraRoots_.erase(it);
                return;
            }
    }

    /// Trace output (also used by built-ins that report).
    void emitTrace(const std::string& line);
    /// Checks the per-run budget; throws Avm1Abort when exhausted.
    void checkBudget();
    /// Starts the budget of a top-level run.
    void beginRun();
    /// A top-level run ended in `abort`: a final one stops the scripts for good.
    void endRunAborted(const Avm1Abort& abort);
    Avm1Value callInRun(const Avm1Value& fn, const Avm1Value& thisValue, std::vector<Avm1Value>& args,
                        Avm1Object* home);
    /// Fails with Avm1Abort when a string would grow past the limit; counts
    /// the text against the memory budget.
    void checkStringLength(size_t n);
    /// Counts memory a script takes; fails with a final Avm1Abort past the budget.
    void memoryTaken(size_t bytes);
    void checkMemory();
    /// Bytes taken between two looks at the heap.
    static constexpr size_t kMemoryCheckBytes = size_t(4) << 20;

    /// Property lookup on any value (primitives through their prototypes).
    Avm1Value getMember(const Avm1Value& obj, const std::string& name);
    void setMember(const Avm1Value& obj, const std::string& name, const Avm1Value& v);
    /// What a member missing from `o` and its prototypes reads as (__resolve).
    Avm1Value resolveMissing(Avm1Object* o, const std::string& name);

    /// Name lookup through the current scope chain (used by eval and paths).
    Avm1Value getVariable(const std::string& name);
    void setVariable(const std::string& name, const Avm1Value& v);
    /// The clip the current code targets (SetTarget), or the base clip.
    Avm1Object* currentTarget() const;
    /// Object.registerClass: the constructor attached clips of a library symbol get.
    void registerClass(const std::string& exportName, Avm1Object* ctor);
    Avm1Object* registeredClass(const std::string& exportName) const;
    /// The name a constructor was last registered under that still names it
    /// (remoting writes its objects as of that class); empty when none.
    std::string classAlias(Avm1Object* ctor) const;
    /// Whether the innermost running script function was called by `new`.
    bool innermostCallConstructs() const;
    /// Depth of nested calls now running.
    int callDepth() const { return depth_; }
    /// Getter and setter calls now running inside each other (the player stops at 65).
    int accessorDepth = 0;
    /// Pixel memory the movie's BitmapData objects hold, and its ceiling.
    BitmapBudget bitmapBudget;

private:
    /// Calls the method `name` of the class above `super` on its object; false
    /// when that class has no such method.
    bool callThroughSuper(Avm1Object* super, const char* name, Avm1Value& result);
    friend struct Avm1Frame;
    void adopt(Avm1Object* o);
    /// Writes the player's warning for an exception that left a script.
    void reportUncaught(const Avm1Value& value);
    void installBuiltins();
    /// Executes [start, end) of a frame's code; returns the pc where control left.
    /// Next is only what an action family answers when the loop goes on.
    enum class Exit { End, Return, Jump, Next };
    Exit execute(Avm1Frame& f, size_t start, size_t end, size_t& jumpTarget);
    // The families of actions the loop hands each action to, one file each
    // (Avm1Interpreter<Family>Actions.cpp).
    Exit timelineAction(Avm1Action& act);
    Exit stackAction(Avm1Action& act);
    Exit variableAction(Avm1Action& act);
    Exit objectAction(Avm1Action& act);
    Exit controlAction(Avm1Action& act);
    /// Pops an argument count, then that many arguments (as far as the frame's stack goes).
    void popArgs(Avm1Action& act, std::vector<Avm1Value>& args);
    /// The clip timeline actions go to (see Avm1InterpreterActions.cpp).
    Avm1Object* actionTarget(Avm1Frame& f);
    /// The clip the code belongs to has left the stage.
    bool baseClipGone(const Avm1Frame& f);
    /// tellTarget named a clip that is not there.
    void tellMissingTarget(Avm1Frame& f);
    Avm1Value callScript(Avm1Function* fn, const Avm1Value& thisValue, std::vector<Avm1Value>& args,
                         Avm1Object* home);
    // Path and scope helpers
    /// holder, when given, is set to the scope object the name was found on.
    bool lookupScope(Avm1Frame& f, const std::string& name, Avm1Value& out, Avm1Object** holder = nullptr);
    bool splitPath(const std::string& path, std::string& target, std::string& var) const;
    /// WaitForFrame's test: a frame (0-based) is there once loaded; in a movie
    /// loaded whole, any frame up to the format's limit of 16000 counts as there.
    bool frameLoaded(Avm1Object* clip, int64_t frame);
    Avm1Value getVariableIn(Avm1Frame& f, const std::string& name);
    void setVariableIn(Avm1Frame& f, const std::string& name, const Avm1Value& v);
    Avm1Object* resolvePathFrom(Avm1Frame& f, const std::string& path);
    /// Walks the scope chain for the first name of a path: for each scope where
    /// it names an object (a clip's child before its variables), asks `found`,
    /// which ends the walk by answering true.
    void forEachFirstName(Avm1Frame& f, const std::string& first, const std::function<bool(Avm1Object*)>& found);
    Avm1Object* resolveClipMember(Avm1Object* base, const std::string& name);

    int version_;
    Avm1Host defaultHost_;
    Avm1Host* host_ = &defaultHost_;
    std::function<void(const std::string&)> traceSink_;
    Avm1Limits limits_;
    Avm1Object* global_ = nullptr;
    Avm1Builtins builtins_;
    std::unique_ptr<Avm1TimerQueue> timers_;
    std::vector<Avm1Object*> objects_;
    std::vector<Avm1Object*> clipObjects_;
    std::vector<Avm1Object*> extraRoots_;
    std::map<std::string, Avm1Object*> registeredClasses_;
    std::vector<std::pair<std::string, Avm1Object*>> classAliases_;  // in the order registered
    std::vector<Avm1Value> stack_;
    std::vector<Avm1Frame*> frames_;
    int depth_ = 0;
    bool nextCallConstructs_ = false;  // handed from construct() to the frame it starts
    int runNesting_ = 0;
    uint64_t steps_ = 0;
    std::chrono::steady_clock::time_point runStart_;
    double nowMs_ = 0;
    Avm1InputState input_;
    uint64_t randomState_ = 0x853c49e6748fea9bULL;
    size_t allocatedSinceGc_ = 0;
    bool stopped_ = false;
    std::string stopReason_;
    size_t retainedBytes_ = 0;  // held by live objects at the last collection
    static constexpr size_t kHeapUnread = ~size_t(0);
    size_t heapAtRunStart_ = kHeapUnread; // the process heap at the run's first look at memory
    size_t takenSinceCheck_ = 0;
};

}  // namespace player
