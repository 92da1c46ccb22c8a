// flash.system.ApplicationDomain: the one domain of a movie's scripts
// (currentDomain), its definitions by name (hasDefinition, getDefinition)
// and its domain memory, the ByteArray the li8 ... sf64 instructions read and
// write (little-endian, RangeError #1506 outside it; it needs at least
// MIN_DOMAIN_MEMORY_LENGTH bytes (Error #1504 for fewer), and without one the
// instructions use a scratch memory of that size).

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ByteArrayObject.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2Opcodes.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <cstring>
#include <vector>

namespace player {

namespace {

constexpr uint32_t kMinDomainMemory = 1024;
const char kStateKey = 0;

/// The domain object and its memory.
class DomainState : public Avm2Cell {
public:
    Avm2Object* domain = nullptr;
    Avm2ByteArrayObject* memory = nullptr;
    // What the instructions use while no ByteArray is the domain memory.
    std::vector<uint8_t> scratch = std::vector<uint8_t>(kMinDomainMemory, 0);
    void trace(Avm2Heap& heap) const override
    {
        heap.mark(domain);
        heap.mark(memory);
    }
    size_t cellBytes() const override { return sizeof(*this) + scratch.size(); }
};

DomainState* stateOf(Avm2Vm& vm)
{
    return static_cast<DomainState*>(vm.libraryState(&kStateKey));
}

Avm2Value currentDomain(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    DomainState* s = stateOf(vm);
    if (!s->domain) {
        Avm2Value cls = vm.getDefinition(u"flash.system::ApplicationDomain");
        if (Avm2Object* c = cls.objectOrNull(); c && c->kind() == Avm2ObjectKind::Class)
            s->domain = vm.createInstance(static_cast<Avm2ClassObject*>(c));
    }
    return Avm2Value::object(s->domain);
}

Avm2Value domainConstruct(Avm2Vm& vm, Avm2ClassObject*, const Avm2Value*, uint32_t)
{
    // Every movie has its scripts in one domain: a new one stands for it.
    return currentDomain(vm, Avm2Value(), nullptr, 0);
}

/// A definition's name as scripts write it: "flash.display.Sprite" or "flash.display::Sprite".
Avm2Value definition(Avm2Vm& vm, const Avm2Value* args, uint32_t argc)
{
    Avm2Value n = vm.coerceString(argAt(args, argc, 0));
    if (!n.isString())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"name" });
    return definitionByName(vm, n.asString()->view());
}

Avm2Value hasDefinition(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    if (argAt(args, argc, 0).isNullish())
        return Avm2Value::boolean(false);
    return Avm2Value::boolean(!definition(vm, args, argc).isUndefined());
}

Avm2Value getDefinition(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    Avm2Value v = definition(vm, args, argc);
    if (v.isUndefined()) {
        // The error names the definition without its package.
        std::u16string n(vm.toString(argAt(args, argc, 0))->view());
        size_t cut = n.rfind(u"::");
        cut = cut == std::u16string::npos ? n.rfind(u'.') : cut + 1;
        vm.throwError(Avm2ErrorKind::ReferenceError, 1065, { cut == std::u16string::npos ? n : n.substr(cut + 1) });
    }
    return v;
}

Avm2Value getDomainMemory(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value::object(stateOf(vm)->memory);
}

Avm2Value setDomainMemory(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& v = argAt(args, argc, 0);
    if (v.isNullish()) {
        stateOf(vm)->memory = nullptr;
        return Avm2Value();
    }
    Avm2ByteArrayObject* b = asByteArray(v);
    if (!b)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(v), u"flash.utils.ByteArray" });
    if (b->length() < kMinDomainMemory)
        vm.throwError(Avm2ErrorKind::Error, 1504);
    stateOf(vm)->memory = b;
    return Avm2Value();
}

Avm2Value qualifiedDefinitionNames(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    Avm2Value vectorOfString = definitionByName(vm, u"__AS3__.vec::Vector.<String>");
    Avm2Value names = vm.construct(vectorOfString, nullptr, 0);
    Avm2Vm::Root keep(vm, names);
    for (const std::u16string& n : vm.definitionNames()) {
        Avm2Value s = Avm2Value::string(vm.newString(n));
        vm.callProperty(names, vm.publicName(vm.name("push")), &s, 1, false);
    }
    return names;
}

Avm2Value parentDomain(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value::null();
}

/// li8 ... sf64 on the domain memory: loads take the address on top, stores
/// the value below it.
void domainMemory(Avm2Vm& vm, uint16_t code, Avm2Value*& sp)
{
    using namespace op;
    bool store = code >= si8;
    int size = 0;
    switch (code) {
    case li8: case si8: size = 1; break;
    case li16: case si16: size = 2; break;
    case li32: case si32: case lf32: case sf32: size = 4; break;
    default: size = 8; break;
    }
    DomainState* state = stateOf(vm);
    std::vector<uint8_t>& mem = state->memory ? state->memory->bytes() : state->scratch;
    int32_t addr = vm.toInt32(sp[-1]);
    if (addr < 0 || static_cast<uint64_t>(addr) + static_cast<uint64_t>(size) > mem.size())
        vm.throwError(Avm2ErrorKind::RangeError, 1506);
    uint8_t* p = mem.data() + addr;
    if (!store) {
        Avm2Value r;
        if (code == lf32) {
            float f;
            std::memcpy(&f, p, 4);
            r = Avm2Value::number(f);
        } else if (code == lf64) {
            double d;
            std::memcpy(&d, p, 8);
            r = Avm2Value::number(d);
        } else {
            uint32_t v = 0;
            for (int i = size - 1; i >= 0; --i)
                v = (v << 8) | p[i];
            r = Avm2Value::fromInt(static_cast<int32_t>(v));
        }
        sp[-1] = r;
        return;
    }
    const Avm2Value& value = sp[-2];
    if (code == sf32) {
        float f = static_cast<float>(vm.toNumber(value));
        std::memcpy(p, &f, 4);
    } else if (code == sf64) {
        double d = vm.toNumber(value);
        std::memcpy(p, &d, 8);
    } else {
        uint32_t v = static_cast<uint32_t>(vm.toInt32(value));
        for (int i = 0; i < size; ++i)
            p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
    sp -= 2;
}

}  // namespace

void installApplicationDomainClass(Avm2Vm& vm)
{
    vm.setLibraryState(&kStateKey, vm.heap().make<DomainState>());
    Avm2ClassBuilder b(vm, "flash.system::ApplicationDomain", vm.builtins().objectClass, false, true);
    b.construct(domainConstruct)
        .staticGetter("currentDomain", currentDomain)
        .staticConst("MIN_DOMAIN_MEMORY_LENGTH", Avm2Value::fromUint(kMinDomainMemory))
        .method("hasDefinition", hasDefinition, 1)
        .needs(1)
        .method("getDefinition", getDefinition, 1)
        .needs(1)
        .getter("domainMemory", getDomainMemory)
        .setter("domainMemory", setDomainMemory)
        .getter("parentDomain", parentDomain)
        .method("getQualifiedDefinitionNames", qualifiedDefinitionNames, 0);
    b.done();
    vm.domainMemoryHook_ = domainMemory;
}

}  // namespace player
