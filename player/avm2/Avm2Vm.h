#pragma once
// The ActionScript 3 virtual machine of one movie: its heap, strings and
// namespaces, the built-in classes, the loaded ABC files and their scripts,
// the property algorithm, conversions and operators, calls and the
// interpreter. Native classes reach everything through this class; their
// code lives in files of their own (Avm2<Name>Class.cpp, see README.md).

#include "player/avm2/Avm2AbcUnit.h"
#include "player/avm2/Avm2Heap.h"
#include "player/avm2/Avm2Method.h"
#include "player/avm2/Avm2Multiname.h"
#include "player/avm2/Avm2Value.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace player {

class Avm2ArrayObject;
class Avm2ClassObject;
class Avm2FunctionObject;
class Avm2Object;
class Avm2ScopeChain;
class Avm2String;
class Avm2Traits;
struct Avm2Instr;
struct Avm2Frame;
struct Avm2Code;

/// A script exception in flight: what `throw` threw. Scripts catch it.
struct Avm2Exception {
    Avm2Value value;
};

/// A run stopped for good (time limit, memory budget); scripts cannot catch it.
struct Avm2Abort {
    std::string message;  // the line the player prints
    /// Past the run's time or the movie's memory: its scripts stop for good.
    bool final = true;
};

/// The error classes the machine itself throws.
enum class Avm2ErrorKind : uint8_t {
    Error,
    DefinitionError,
    EvalError,
    RangeError,
    ReferenceError,
    SecurityError,
    SyntaxError,
    TypeError,
    URIError,
    VerifyError,
    UninitializedError,
    ArgumentError,
    Count
};

/// Safety limits of one movie's scripts.
struct Avm2Limits {
    /// Nested calls before a stack overflow error (#1023).
    int maxCallDepth = 512;
    /// Wall time one run (a frame's scripts, one event) may take.
    double maxRunSeconds = 15.0;
    /// Bytes the scripts' objects and strings may hold.
    size_t maxHeapBytes = size_t(1) << 30;
    /// Longest string in code units.
    uint32_t maxStringLength = 1u << 27;
    /// Values of the machine's stack (registers, scopes and operands of all frames).
    size_t stackValues = 1u << 19;
};

/// The built-in classes and prototypes.
struct Avm2Builtins {
    Avm2ClassObject* objectClass = nullptr;
    Avm2ClassObject* classClass = nullptr;
    Avm2ClassObject* functionClass = nullptr;
    Avm2ClassObject* arrayClass = nullptr;
    Avm2ClassObject* stringClass = nullptr;
    Avm2ClassObject* numberClass = nullptr;
    Avm2ClassObject* intClass = nullptr;
    Avm2ClassObject* uintClass = nullptr;
    Avm2ClassObject* booleanClass = nullptr;
    Avm2ClassObject* namespaceClass = nullptr;
    Avm2ClassObject* qnameClass = nullptr;
    Avm2ClassObject* mathClass = nullptr;
    Avm2ClassObject* xmlClass = nullptr;
    Avm2ClassObject* xmlListClass = nullptr;
    Avm2ClassObject* pointClass = nullptr;
    Avm2ClassObject* rectangleClass = nullptr;
    Avm2ClassObject* matrixClass = nullptr;
    /// ApplicationDomain.currentDomain and its domain memory (a ByteArray).
    Avm2Object* applicationDomain = nullptr;
    Avm2Object* domainMemory = nullptr;
    Avm2Object* domainScratch = nullptr;
    Avm2ClassObject* errorClasses[static_cast<int>(Avm2ErrorKind::Count)] = {};
    Avm2Object* objectProto = nullptr;
    Avm2Object* functionProto = nullptr;
    Avm2Object* arrayProto = nullptr;
    /// The traits of activation-like plain objects and of Object instances.
    const Avm2Traits* objectTraits = nullptr;
    const Avm2Traits* functionTraits = nullptr;
    const Avm2Traits* arrayTraits = nullptr;
};

/// One frame of the machine's call stack.
struct Avm2CallFrame {
    Avm2Method* method = nullptr;
    Avm2ScopeChain* scope = nullptr;
    Avm2Object* callee = nullptr;
};

class Avm2Vm {
public:
    explicit Avm2Vm(int swfVersion);
    ~Avm2Vm();
    Avm2Vm(const Avm2Vm&) = delete;
    Avm2Vm& operator=(const Avm2Vm&) = delete;

    int swfVersion() const { return swfVersion_; }
    Avm2Heap& heap() { return heap_; }
    Avm2Builtins& builtins() { return builtins_; }
    Avm2Limits& limits() { return limits_; }
    /// Where trace() lines go.
    void setTraceSink(std::function<void(const std::string&)> sink) { traceSink_ = std::move(sink); }
    /// Told once, with the reason, when a run goes past the time or memory
    /// limit; from then on no script of the movie runs again.
    void setStopSink(std::function<void(const std::string&)> sink) { stopSink_ = std::move(sink); }
    bool stopped() const { return stopped_; }
    void trace(const std::string& line);
    /// Extra roots (the engine's objects): called at each collection.
    void setRootTracer(std::function<void(Avm2Heap&)> t) { rootTracer_ = std::move(t); }
    /// The object the embedding engine hangs on the machine (display bindings reach it).
    void* host = nullptr;
    /// What the flash.* classes keep per machine (their classes, for the instances they make).
    std::shared_ptr<void> flashState;
    /// Hooks the XML classes install: `a + b` of two XML values (false: not theirs) and
    /// equality of XML, QName and Namespace values (-1: not theirs, else 0 or 1).
    bool (*xmlAddHook_)(Avm2Vm&, const Avm2Value&, const Avm2Value&, Avm2Value&) = nullptr;
    int (*equalsHook_)(Avm2Vm&, const Avm2Value&, const Avm2Value&, bool strict) = nullptr;
    /// The hook of the Vector classes: the class `generic.<param>` (nullptr: not a generic class).
    Avm2ClassObject* (*applyTypeHook_)(Avm2Vm&, Avm2ClassObject* generic, Avm2ClassObject* param) = nullptr;
    /// A cell the class library keeps for the machine's life under a key of
    /// its own (the address of something in the library's code): the Vector
    /// classes made so far, pending timers. Marked with the roots.
    Avm2Cell* libraryState(const void* key) const;
    void setLibraryState(const void* key, Avm2Cell* cell);

    // --- strings
    Avm2String* intern(std::u16string_view s);
    Avm2String* intern(const Avm2String* s);
    /// An interned name from ASCII text written in the engine's code.
    Avm2String* name(std::string_view ascii);
    Avm2String* newString(std::u16string s);
    Avm2String* newStringUtf8(std::string_view s);
    Avm2String* concat(Avm2String* a, Avm2String* b);
    Avm2Value str(std::string_view ascii) { return Avm2Value::string(name(ascii)); }
    Avm2String* emptyString() const { return empty_; }

    // --- namespaces
    const Avm2Namespace* internNs(Avm2NsKind kind, Avm2String* uri);
    const Avm2Namespace* newPrivateNs(Avm2String* uri);
    const Avm2Namespace* publicNs() const { return publicNs_; }
    const Avm2Namespace* as3Ns() const { return as3Ns_; }
    /// The set holding only the public namespace.
    const Avm2NsSet* publicSet() const { return &publicSet_; }
    /// A public QName of an interned name.
    Avm2Multiname publicName(Avm2String* n) const;

    // --- conversions (ECMA-262 and the AS3 rules)
    double toNumber(const Avm2Value& v);
    int32_t toInt32(const Avm2Value& v);
    uint32_t toUint32(const Avm2Value& v);
    static int32_t doubleToInt32(double d);
    bool toBoolean(const Avm2Value& v);
    Avm2String* toString(const Avm2Value& v);
    /// String conversion as coerce_s: null and undefined stay null.
    Avm2Value coerceString(const Avm2Value& v);
    /// hint: 0 none, 1 number, 2 string.
    Avm2Value toPrimitive(const Avm2Value& v, int hint);
    /// The object for a value; TypeError #1009 / #1010 for null / undefined.
    Avm2Object* toObject(const Avm2Value& v);
    Avm2String* numberToString(double d);
    Avm2String* intToString(int32_t i);
    static double stringToNumber(std::u16string_view s);
    /// "number", "string", "object", "xml" ... as typeof answers.
    Avm2String* typeOf(const Avm2Value& v);
    /// A value as trace and error messages show it in %1 places (strings quoted, objects by class).
    std::u16string describe(const Avm2Value& v);
    /// A canonical array index named by a value ("5", 5, 5.0), else false.
    static bool arrayIndex(const Avm2Value& v, uint32_t& out);
    static bool arrayIndex(std::u16string_view s, uint32_t& out);

    // --- classes and types
    /// The class of a value (int, Number, String ... for primitives); nullptr for null/undefined.
    Avm2ClassObject* classOf(const Avm2Value& v);
    /// The traits a value's properties are looked up in.
    const Avm2Traits* traitsOf(const Avm2Value& v);
    /// The prototype a value's dynamic lookup continues in.
    Avm2Object* protoOf(const Avm2Value& v);
    bool isType(const Avm2Value& v, Avm2ClassObject* cls);
    /// Coerces to a class (coerce instruction, typed slots, parameters): TypeError #1034 when impossible.
    Avm2Value coerce(const Avm2Value& v, Avm2ClassObject* cls);
    Avm2Value coerceTo(const Avm2Value& v, Avm2Coercion c, Avm2ClassObject* cls);
    bool instanceOf(const Avm2Value& v, const Avm2Value& type);
    /// The class a multiname of a file names (nullptr: none, or the "*" type).
    Avm2ClassObject* resolveClass(const Avm2AbcUnit* unit, uint32_t multiname, bool mustExist);
    Avm2Coercion coercionFor(Avm2ClassObject* cls) const;
    /// "flash.display::MovieClip", "int", "Test" as getQualifiedClassName answers.
    std::u16string qualifiedClassName(const Avm2Value& v);

    // --- operators
    Avm2Value add(const Avm2Value& a, const Avm2Value& b);
    bool equals(const Avm2Value& a, const Avm2Value& b);
    bool strictEquals(const Avm2Value& a, const Avm2Value& b);
    /// a < b: 1 true, 0 false, -1 undefined (NaN involved).
    int lessThan(const Avm2Value& a, const Avm2Value& b);

    // --- objects
    Avm2Object* newObject();
    Avm2ArrayObject* newArray(uint32_t reserve = 0);
    /// A new instance of a class made the usual way (its factory), without running the constructor.
    Avm2Object* createInstance(Avm2ClassObject* cls);
    Avm2FunctionObject* newFunction(Avm2Method* m, Avm2ScopeChain* scope);
    Avm2FunctionObject* newNativeFunction(Avm2NativeFn fn, int length, std::string_view name);
    Avm2FunctionObject* methodClosure(const Avm2Value& self, const Avm2MethodEntry& entry);
    Avm2ScopeChain* newScopeChain(const Avm2ScopeChain* outer, const Avm2Value* values, const uint8_t* withs,
                                  size_t n);
    /// The prototype object of a function used as constructor (made on first use).
    Avm2Object* functionPrototype(Avm2FunctionObject* f);

    // --- the property algorithm. `mn` may hold runtime parts already filled in.
    Avm2Value getProperty(const Avm2Value& obj, const Avm2Multiname& mn, Avm2PropCache* cache = nullptr);
    void setProperty(const Avm2Value& obj, const Avm2Multiname& mn, const Avm2Value& v, Avm2PropCache* cache = nullptr,
                     bool init = false);
    bool deleteProperty(const Avm2Value& obj, const Avm2Multiname& mn);
    bool hasProperty(const Avm2Value& obj, const Avm2Multiname& mn);
    Avm2Value callProperty(const Avm2Value& obj, const Avm2Multiname& mn, const Avm2Value* args, uint32_t argc,
                           bool lex, Avm2PropCache* cache = nullptr);
    Avm2Value constructProperty(const Avm2Value& obj, const Avm2Multiname& mn, const Avm2Value* args, uint32_t argc);
    /// Property access by a value name (a runtime multiname in the public namespace).
    Avm2Value getPublic(const Avm2Value& obj, Avm2String* name);
    void setPublic(const Avm2Value& obj, Avm2String* name, const Avm2Value& v);
    Avm2Value getPublic(const Avm2Value& obj, std::string_view name) { return getPublic(obj, this->name(name)); }
    void setPublic(const Avm2Value& obj, std::string_view n, const Avm2Value& v) { setPublic(obj, name(n), v); }
    /// Elements of arrays and other indexed objects: a[i].
    Avm2Value getIndex(const Avm2Value& obj, uint32_t i);
    void setIndex(const Avm2Value& obj, uint32_t i, const Avm2Value& v);
    /// `super.x`, `super.x = v`, `super.f()`: the lookup starts at the base of `cls`.
    Avm2Value getSuper(const Avm2Value& self, Avm2ClassObject* cls, const Avm2Multiname& mn);
    void setSuper(const Avm2Value& self, Avm2ClassObject* cls, const Avm2Multiname& mn, const Avm2Value& v);
    Avm2Value callSuper(const Avm2Value& self, Avm2ClassObject* cls, const Avm2Multiname& mn, const Avm2Value* args,
                        uint32_t argc);
    /// Whether a property of that name is found on the object or its prototypes (findproperty's test).
    bool hasBinding(const Avm2Value& obj, const Avm2Multiname& mn);
    /// A global definition by multiname (running its script when needed); nullptr when none.
    Avm2Object* findDefinition(const Avm2Multiname& mn);
    /// A global definition by qualified name ("flash.display.MovieClip", "Test").
    Avm2Value getDefinition(std::u16string_view qualifiedName);
    /// The qualified names ("pkg::Name", "Name") the loaded files' scripts
    /// define, in load order (ApplicationDomain.getQualifiedDefinitionNames).
    std::vector<std::u16string> definitionNames() const;
    /// Defines a public global name in the built-in scope (classes and functions of the library).
    void defineGlobal(const Avm2Namespace* ns, Avm2String* n, const Avm2Value& v);
    Avm2Object* builtinGlobal() const { return builtinGlobal_; }

    // --- calls
    Avm2Value call(const Avm2Value& fn, const Avm2Value& self, const Avm2Value* args, uint32_t argc);
    Avm2Value construct(const Avm2Value& ctor, const Avm2Value* args, uint32_t argc);
    Avm2Value constructClass(Avm2ClassObject* cls, const Avm2Value* args, uint32_t argc);
    /// Runs a class's constructor chain on a new instance (the interpreter's constructsuper too).
    void runConstructor(Avm2ClassObject* cls, const Avm2Value& self, const Avm2Value* args, uint32_t argc);
    Avm2Value invoke(Avm2Method* m, Avm2ScopeChain* scope, const Avm2Value& self, const Avm2Value* args,
                     uint32_t argc, Avm2Object* callee = nullptr);

    // --- errors
    /// Throws an error of the player: its text from the error number, %1.. filled from `args`.
    [[noreturn]] void throwError(Avm2ErrorKind kind, int id, std::initializer_list<std::u16string> args = {});
    Avm2Value makeError(Avm2ErrorKind kind, int id, std::initializer_list<std::u16string> args = {});
    [[noreturn]] void throwValue(const Avm2Value& v) { throw Avm2Exception { v }; }
    /// The text the player prints for an uncaught error ("TypeError: Error #1009: ..." and stack lines).
    std::string uncaughtText(const Avm2Value& v);
    /// The call stack as getStackTrace prints it, innermost first ("\tat Test/run()" lines).
    std::u16string stackTrace();
    /// The stack where the last non-error value was thrown (printed if nothing catches it).
    std::u16string thrownStack;

    // --- loading and running
    /// Loads an ABC file; its last script runs now unless `lazy`. False (with an error traced) when damaged.
    bool loadAbc(const uint8_t* data, size_t size, bool lazy);
    /// Starts the clock of one top-level run (frame scripts, an event).
    void beginRun();
    /// Calls a function from outside the machine: uncaught errors are printed, never thrown out.
    bool callTopLevel(const Avm2Value& fn, const Avm2Value& self, const Avm2Value* args, uint32_t argc,
                      Avm2Value* result = nullptr);
    /// Runs `body` as a top-level run: script errors and aborts are printed and end it.
    bool runTopLevel(const std::function<void()>& body);
    /// Collects garbage when enough was made since the last time (between runs, or at safe points).
    void maybeCollect();
    void collect();
    /// Stops the run when its time is up or the memory budget is spent.
    void checkLimits();
    /// The time scripts read with getTimer (milliseconds since the machine started).
    int32_t timer() const;

    // --- building native classes (Avm2ClassBuilder uses these)
    Avm2ClassObject* newNativeClass(Avm2String* name, const Avm2Namespace* ns, Avm2ClassObject* base, bool dynamic,
                                    bool isFinal);
    Avm2Method* nativeMethod(Avm2NativeFn fn, int length, Avm2String* name);

    /// Values a native holds while it calls scripts stay alive through this.
    class Root {
    public:
        Root(Avm2Vm& vm, const Avm2Value& v);
        ~Root();
        Root(const Root&) = delete;
        Root& operator=(const Root&) = delete;

    private:
        Avm2Vm& vm_;
    };

    /// The scope stack of a running frame, for name lookups.
    struct FrameScopes {
        const Avm2Value* values;
        const uint8_t* withs;
        uint32_t depth;
        const Avm2ScopeChain* outer;
    };
    /// findproperty / findpropstrict: the innermost scope object that has the name,
    /// else the global definition's script object; else the global object (or ReferenceError #1065).
    Avm2Value findProperty(const FrameScopes& scopes, const Avm2Multiname& mn, bool strict);
    /// Fills the runtime parts of a name from the stack (name on top, namespace
    /// below, and below them the receiver when `hasReceiver`: an object name of a
    /// receiver that takes objects as keys stays that object).
    void runtimeName(const Avm2Multiname& mn, Avm2Value*& sp, Avm2Multiname& out, bool hasReceiver = true);
    /// The namespace a Namespace value stands for (TypeError when it is none).
    const Avm2Namespace* namespaceOf(const Avm2Value& v);
    /// A Namespace object for a namespace.
    Avm2Value namespaceValue(const Avm2Namespace* ns);
    /// The next position of a for-in walk (hasnext2): advances obj along its prototype chain.
    bool hasNext2(Avm2Value& obj, Avm2Value& index);
    /// XML's settings (XML.ignoreComments ...).
    struct XmlSettings {
        bool ignoreComments = true;
        bool ignoreProcessingInstructions = true;
        bool ignoreWhitespace = true;
        bool prettyPrinting = true;
        int prettyIndent = 2;
    } xmlSettings;
    /// The default XML namespace set by dxns (empty: none).
    const Avm2Namespace* defaultXmlNs = nullptr;
    /// The hook of the XML classes for the descendants operator (x..name).
    Avm2Value (*descendantsHook_)(Avm2Vm&, const Avm2Value&, const Avm2Multiname&) = nullptr;
    /// The hook of the domain memory instructions (li8 ... sf64): reads or writes at sp.
    void (*domainMemoryHook_)(Avm2Vm&, uint16_t op, Avm2Value*& sp) = nullptr;
    /// The hook of the XML classes for their primitive (string) value.
    Avm2Value (*xmlPrimitiveHook_)(Avm2Vm&, Avm2Object*) = nullptr;
    /// The hook of the XML classes that turns a QName value into a name (false: not a QName).
    bool (*qnameHook_)(Avm2Vm&, const Avm2Value&, Avm2Multiname&) = nullptr;

private:
    friend class Avm2ClassBuilder;
    void installBuiltins();
    void markRoots(Avm2Heap& heap);
    void pruneWeak();
    void buildScriptTraits(Avm2Script& s);
    void runScript(Avm2Script& s);
    Avm2Script* scriptFor(const Avm2Multiname& mn, const Avm2Namespace** nsOut);
    bool lookupTraits(const Avm2Value& obj, const Avm2Traits* t, const Avm2Multiname& mn, Avm2Value& out);
    Avm2Value getSlotOrAccessor(const Avm2Value& obj, const Avm2Traits* t, const Avm2Binding& b, const Avm2Multiname& mn);
    void setBinding(const Avm2Value& obj, const Avm2Traits* t, const Avm2Binding& b, const Avm2Multiname& mn,
                    const Avm2Value& v, bool init);
    Avm2Value getDynamicChain(const Avm2Value& obj, const Avm2Multiname& mn, bool& found);
    std::u16string nameForError(const Avm2Multiname& mn);
    std::u16string typeNameForError(const Avm2Value& obj);
    /// The instructions the interpreter's loop hands on: names, calls, objects, scopes.
    void execute(Avm2Frame& f, const Avm2Instr& in);
    Avm2Value interpret(Avm2Method* m, Avm2ScopeChain* scope, const Avm2Value& self, const Avm2Value* args,
                        uint32_t argc, Avm2Object* callee);
    void prepareMethod(Avm2Method* m);
    void resolveParams(Avm2Method* m);
    Avm2ClassObject* newClassFromAbc(Avm2AbcUnit* unit, uint32_t index, Avm2ClassObject* base,
                                     Avm2ScopeChain* scope);
    void addTraits(Avm2Traits& t, Avm2AbcUnit* unit, const std::vector<Avm2AbcTrait>& traits, Avm2ScopeChain* scope,
                   bool isStatic, Avm2Object* holder);
    void addInterfaceAliases(Avm2ClassObject* cls);
    Avm2ClassObject* interfaceOfUnit(Avm2AbcUnit* unit, uint32_t mnIndex, Avm2ScopeChain* scope);

    int swfVersion_;
    Avm2Heap heap_;
    Avm2Limits limits_;
    Avm2Builtins builtins_;
    std::function<void(const std::string&)> traceSink_;
    std::function<void(const std::string&)> stopSink_;
    bool stopped_ = false;
    void stopForGood(const Avm2Abort& abort);
    std::function<void(Avm2Heap&)> rootTracer_;

    // Interned strings: a weak table (unreferenced names go at each collection).
    struct StrHash {
        size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>()(s); }
    };
    std::unordered_map<std::u16string_view, Avm2String*, StrHash> interned_;
    Avm2String* empty_ = nullptr;
    std::vector<Avm2String*> smallInts_;  // "0" .. "255"

    std::map<std::pair<int, const Avm2String*>, std::unique_ptr<Avm2Namespace>> namespaces_;
    std::vector<std::unique_ptr<Avm2Namespace>> privateNamespaces_;
    uint32_t nsSerial_ = 0;
    const Avm2Namespace* publicNs_ = nullptr;
    const Avm2Namespace* as3Ns_ = nullptr;
    Avm2NsSet publicSet_;

    std::vector<std::unique_ptr<Avm2AbcUnit>> units_;
    std::vector<std::unique_ptr<Avm2Method>> nativeMethods_;
    std::vector<std::unique_ptr<Avm2Traits>> ownedTraits_;
    struct DomainEntry {
        const Avm2Namespace* ns;
        Avm2Script* script;
    };
    std::unordered_map<const Avm2String*, std::vector<DomainEntry>> domain_;
    Avm2Object* builtinGlobal_ = nullptr;
    std::unique_ptr<Avm2Script> builtinScript_;
    std::unordered_map<const void*, Avm2Cell*> libraryState_;

    // The machine's stack: registers, scope stacks and operands of every frame.
    Avm2Value* stackBase_ = nullptr;
    Avm2Value* stackTop_ = nullptr;
    Avm2Value* stackEnd_ = nullptr;
    uint8_t* scopeWith_ = nullptr;  // a with-scope flag per stack value (zeroed, untouched until used)
    size_t stackBytes_ = 0;  // the mapping that holds the stack and the flags
    std::vector<Avm2CallFrame> frames_;
    int nativeDepth_ = 0;
    int typeNameDepth_ = 0;
    int topLevelDepth_ = 0;

    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point runStart_;
    uint32_t limitTicks_ = 0;
    bool timedOut_ = false;
};

}  // namespace player
