#include "player/avm2/Avm2Vm.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2Object.h"
#include "player/avm2/Avm2ScopeChain.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"

#include <algorithm>
#include <sys/mman.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace player {

Avm2Vm::Avm2Vm(int swfVersion) : swfVersion_(swfVersion)
{
    started_ = std::chrono::steady_clock::now();
    runStart_ = started_;
    // Zeroed memory is a stack of undefined values, and the with-scope flags
    // (a byte a stack value) likewise. Mapped of its own, neither takes memory
    // until it is used: from the allocator, freed room it hands out again
    // would be zeroed and so made resident.
    const size_t values = limits_.stackValues;
    stackBytes_ = values * sizeof(Avm2Value) + values;
    void* block = ::mmap(nullptr, stackBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) {
        stackBase_ = nullptr;
        scopeWith_ = nullptr;
        stackBytes_ = 0;
    } else {
        stackBase_ = static_cast<Avm2Value*>(block);
        scopeWith_ = reinterpret_cast<uint8_t*>(stackBase_ + values);
    }
    stackTop_ = stackBase_;
    stackEnd_ = stackBase_ + (stackBase_ ? limits_.stackValues : 0);
    empty_ = intern(std::u16string_view());
    for (int i = 0; i < 256; ++i)
        smallInts_.push_back(intern(avm2utf::ascii(std::to_string(i))));
    publicNs_ = internNs(Avm2NsKind::Public, empty_);
    as3Ns_ = internNs(Avm2NsKind::Public, name("http://adobe.com/AS3/2006/builtin"));
    publicSet_.push_back(publicNs_);
    installBuiltins();
}

Avm2Vm::~Avm2Vm()
{
    if (stackBase_)
        ::munmap(stackBase_, stackBytes_);
}

void Avm2Vm::trace(const std::string& line)
{
    if (traceSink_)
        traceSink_(line);
}

// --- strings

Avm2String* Avm2Vm::intern(std::u16string_view s)
{
    auto it = interned_.find(s);
    if (it != interned_.end())
        return it->second;
    Avm2String* str = heap_.make<Avm2String>(std::u16string(s));
    heap_.noteGrowth(static_cast<ptrdiff_t>(s.size() * 2));
    str->interned_ = true;
    interned_.emplace(str->view(), str);
    return str;
}

Avm2String* Avm2Vm::intern(const Avm2String* s)
{
    if (s->interned_)
        return const_cast<Avm2String*>(s);
    return intern(s->view());
}

Avm2String* Avm2Vm::name(std::string_view ascii)
{
    std::u16string u(ascii.begin(), ascii.end());
    return intern(u);
}

Avm2String* Avm2Vm::newString(std::u16string s)
{
    if (s.empty())
        return empty_;
    if (s.size() > limits_.maxStringLength)
        throwError(Avm2ErrorKind::Error, 1000);
    size_t n = s.size();
    Avm2String* str = heap_.make<Avm2String>(std::move(s));
    heap_.noteGrowth(static_cast<ptrdiff_t>(n * 2));
    return str;
}

Avm2String* Avm2Vm::newStringUtf8(std::string_view s)
{
    return newString(avm2utf::fromUtf8(s));
}

Avm2String* Avm2Vm::concat(Avm2String* a, Avm2String* b)
{
    if (a->empty())
        return b;
    if (b->empty())
        return a;
    uint64_t total = static_cast<uint64_t>(a->length()) + b->length();
    if (total > limits_.maxStringLength)
        throwError(Avm2ErrorKind::Error, 1000);
    if (total <= Avm2String::kFlatJoin) {
        std::u16string s;
        s.reserve(total);
        s.append(a->view());
        s.append(b->view());
        return newString(std::move(s));
    }
    return heap_.make<Avm2String>(a, b);
}

// --- namespaces

const Avm2Namespace* Avm2Vm::internNs(Avm2NsKind kind, Avm2String* uri)
{
    uri = intern(uri);
    auto key = std::make_pair(static_cast<int>(kind), static_cast<const Avm2String*>(uri));
    auto it = namespaces_.find(key);
    if (it != namespaces_.end())
        return it->second.get();
    auto ns = std::make_unique<Avm2Namespace>();
    ns->kind = kind;
    ns->uri = uri;
    ns->serial = ++nsSerial_;
    const Avm2Namespace* p = ns.get();
    namespaces_.emplace(key, std::move(ns));
    return p;
}

const Avm2Namespace* Avm2Vm::newPrivateNs(Avm2String* uri)
{
    auto ns = std::make_unique<Avm2Namespace>();
    ns->kind = Avm2NsKind::Private;
    ns->uri = intern(uri);
    ns->serial = ++nsSerial_;
    privateNamespaces_.push_back(std::move(ns));
    return privateNamespaces_.back().get();
}

Avm2Multiname Avm2Vm::publicName(Avm2String* n) const
{
    Avm2Multiname mn;
    mn.name = n;
    mn.ns = publicNs_;
    return mn;
}

// --- objects

Avm2Object* Avm2Vm::newObject()
{
    return heap_.make<Avm2Object>(builtins_.objectTraits, builtins_.objectProto);
}

Avm2ArrayObject* Avm2Vm::newArray(uint32_t reserve)
{
    auto* a = heap_.make<Avm2ArrayObject>(builtins_.arrayTraits, builtins_.arrayProto);
    if (reserve) {
        a->dense().reserve(std::min<uint32_t>(reserve, 1u << 16));
        heap_.noteGrowth(static_cast<ptrdiff_t>(a->dense().capacity() * sizeof(Avm2Value)));
    }
    return a;
}

Avm2FunctionObject* Avm2Vm::newFunction(Avm2Method* m, Avm2ScopeChain* scope)
{
    return heap_.make<Avm2FunctionObject>(builtins_.functionTraits, builtins_.functionProto, m, scope);
}

Avm2Method* Avm2Vm::nativeMethod(Avm2NativeFn fn, int length, Avm2String* n)
{
    nativeMethods_.push_back(std::make_unique<Avm2Method>(fn, length, n));
    return nativeMethods_.back().get();
}

Avm2FunctionObject* Avm2Vm::newNativeFunction(Avm2NativeFn fn, int length, std::string_view n)
{
    return newFunction(nativeMethod(fn, length, name(n)), nullptr);
}

Avm2FunctionObject* Avm2Vm::methodClosure(const Avm2Value& self, const Avm2MethodEntry& entry)
{
    Avm2FunctionObject* f = newFunction(entry.method, entry.scope);
    f->boundThis = self;
    f->isMethodClosure = true;
    return f;
}

Avm2ScopeChain* Avm2Vm::newScopeChain(const Avm2ScopeChain* outer, const Avm2Value* values, const uint8_t* withs,
                                      size_t n)
{
    std::vector<Avm2ScopeChain::Scope> scopes;
    scopes.reserve((outer ? outer->size() : 0) + n);
    if (outer)
        scopes = outer->scopes();
    for (size_t i = 0; i < n; ++i)
        scopes.push_back({ values[i], withs && withs[i] != 0 });
    return heap_.make<Avm2ScopeChain>(std::move(scopes));
}

Avm2Object* Avm2Vm::functionPrototype(Avm2FunctionObject* f)
{
    if (!f->prototypeObject) {
        Avm2Object* p = newObject();
        p->ensureDynamic().set(name("constructor"), Avm2Value::object(f));
        p->dynamicProps()->setDontEnum(name("constructor"), true);
        f->prototypeObject = p;
    }
    return f->prototypeObject;
}

Avm2Object* Avm2Vm::createInstance(Avm2ClassObject* cls)
{
    if (cls->factory)
        return cls->factory(*this, cls);
    return heap_.make<Avm2Object>(cls->instanceTraits.get(), cls->prototype);
}

// --- roots and collection

Avm2Vm::Root::Root(Avm2Vm& vm, const Avm2Value& v) : vm_(vm)
{
    if (vm.stackTop_ >= vm.stackEnd_)
        vm.throwError(Avm2ErrorKind::Error, 1023);
    *vm.stackTop_++ = v;
}

Avm2Vm::Root::~Root()
{
    --vm_.stackTop_;
}

void Avm2Vm::markRoots(Avm2Heap& heap)
{
    for (Avm2Value* v = stackBase_; v < stackTop_; ++v)
        heap.markValue(*v);
    for (const auto& f : frames_) {
        heap.mark(f.scope);
        heap.mark(f.callee);
    }
    for (const auto& u : units_)
        u->trace(heap);
    for (const auto& m : nativeMethods_)
        heap.mark(m->name);
    for (const auto& t : ownedTraits_)
        t->trace(heap);
    for (const auto& [k, ns] : namespaces_)
        heap.mark(ns->uri);
    for (const auto& ns : privateNamespaces_)
        heap.mark(ns->uri);
    heap.mark(empty_);
    for (Avm2String* s : smallInts_)
        heap.mark(s);
    heap.mark(builtinGlobal_);
    if (builtinScript_) {
        heap.mark(builtinScript_->scope);
        if (builtinScript_->traits)
            builtinScript_->traits->trace(heap);
    }
    auto* b = &builtins_;
    heap.mark(b->objectClass);
    heap.mark(b->classClass);
    heap.mark(b->functionClass);
    heap.mark(b->arrayClass);
    heap.mark(b->stringClass);
    heap.mark(b->numberClass);
    heap.mark(b->intClass);
    heap.mark(b->uintClass);
    heap.mark(b->booleanClass);
    heap.mark(b->namespaceClass);
    heap.mark(b->qnameClass);
    heap.mark(b->mathClass);
    heap.mark(b->xmlClass);
    heap.mark(b->xmlListClass);
    for (auto* e : b->errorClasses)
        heap.mark(e);
    heap.mark(b->objectProto);
    heap.mark(b->functionProto);
    heap.mark(b->arrayProto);
    for (const auto& [key, cell] : libraryState_)
        heap.mark(cell);
    heap.mark(b->applicationDomain);
    heap.mark(b->domainMemory);
    heap.mark(b->domainScratch);
    if (rootTracer_)
        rootTracer_(heap);
}

Avm2Cell* Avm2Vm::libraryState(const void* key) const
{
    auto it = libraryState_.find(key);
    return it == libraryState_.end() ? nullptr : it->second;
}

void Avm2Vm::setLibraryState(const void* key, Avm2Cell* cell)
{
    libraryState_[key] = cell;
}

void Avm2Vm::pruneWeak()
{
    for (auto it = interned_.begin(); it != interned_.end();) {
        if (!heap_.isMarked(it->second))
            it = interned_.erase(it);
        else
            ++it;
    }
}

void Avm2Vm::collect()
{
    heap_.collect([this](Avm2Heap& h) { markRoots(h); }, [this] { pruneWeak(); });
}

void Avm2Vm::maybeCollect()
{
    if (nativeDepth_ > 0)
        return;
    // A collection when the heap has grown by half since the last one, and by
    // at least a 32nd of the movie's budget (1 to 8 MB): a thumbnail's small
    // budget keeps its garbage small too, sixty of them playing at once.
    size_t since = heap_.bytesSinceCollection();
    size_t live = heap_.bytesInUse() - since;
    const size_t least = std::clamp(limits_.maxHeapBytes / 32, size_t(1) << 20, size_t(8) << 20);
    if (since > least && since > live / 2)
        collect();
    if (heap_.bytesInUse() > limits_.maxHeapBytes) {
        if (nativeDepth_ == 0)
            collect();
        if (heap_.bytesInUse() > limits_.maxHeapBytes) {
            Avm2Abort abort { "Error: Error #1000: The system is out of memory." };
            if (topLevelDepth_ > 0)
                throw abort;
            // Between runs (the engine collecting after a frame) there is
            // no run to end: the scripts stop here.
            trace(abort.message);
            stopForGood(abort);
        }
    }
}

void Avm2Vm::beginRun()
{
    runStart_ = std::chrono::steady_clock::now();
    timedOut_ = false;
}

void Avm2Vm::checkLimits()
{
    if ((++limitTicks_ & 0x3FF) != 0)
        return;
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart_).count();
    if (elapsed > limits_.maxRunSeconds) {
        timedOut_ = true;
        throw Avm2Abort { "Error: Error #1502: A script has executed for longer than the default timeout period of 15 "
                          "seconds." };
    }
    if (heap_.bytesInUse() > limits_.maxHeapBytes && nativeDepth_ > 0)
        throw Avm2Abort { "Error: Error #1000: The system is out of memory." };
}

int32_t Avm2Vm::timer() const
{
    return static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count());
}

// --- running from outside

void Avm2Vm::stopForGood(const Avm2Abort& abort)
{
    if (!abort.final || stopped_)
        return;
    stopped_ = true;
    if (!stopSink_)
        return;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", limits_.maxRunSeconds);
    stopSink_(timedOut_ ? std::string("a script ran longer than ") + seconds + " seconds: the movie's scripts were stopped"
                        : std::string("the movie's scripts took more memory than a movie may have and were stopped"));
}

bool Avm2Vm::runTopLevel(const std::function<void()>& body)
{
    // Scripts stopped past a limit stay stopped: a loop that starts again
    // each frame would otherwise hold the player for the limit every frame.
    if (stopped_)
        return false;
    if (topLevelDepth_ == 0)
        beginRun();
    ++topLevelDepth_;
    Avm2Value* top = stackTop_;
    size_t frames = frames_.size();
    int native = nativeDepth_;
    bool ok = true;
    try {
        body();
    } catch (const Avm2Exception& e) {
        stackTop_ = top;
        frames_.resize(frames);
        nativeDepth_ = native;
        ok = false;
        try {
            Root keep(*this, e.value);
            trace(uncaughtText(e.value));
        } catch (const Avm2Exception&) {
            trace("Error: uncaught exception");
        } catch (const Avm2Abort& a) {
            trace(a.message);
            stopForGood(a);
        }
    } catch (const Avm2Abort& a) {
        ok = false;
        trace(a.message);
        stopForGood(a);
    }
    stackTop_ = top;
    frames_.resize(frames);
    nativeDepth_ = native;
    --topLevelDepth_;
    if (topLevelDepth_ == 0 && heap_.bytesSinceCollection() > (4u << 20))
        collect();
    return ok;
}

bool Avm2Vm::callTopLevel(const Avm2Value& fn, const Avm2Value& self, const Avm2Value* args, uint32_t argc,
                          Avm2Value* result)
{
    return runTopLevel([&] {
        Root f(*this, fn);
        Root s(*this, self);
        Avm2Value r = call(fn, self, args, argc);
        if (result)
            *result = r;
    });
}

}  // namespace player
