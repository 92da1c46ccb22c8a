// flash.system.ApplicationDomain: the movie's one domain (currentDomain),
// its definitions (getDefinition, hasDefinition) and its domain memory, the
// ByteArray the li8 ... sf64 instructions read and write (little-endian,
// RangeError #1506 outside it).

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ByteArrayObject.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2Opcodes.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <cstring>

namespace player {

namespace {

constexpr uint32_t kMinDomainMemory = 1024;

/// The domain memory, or without one the domain's scratch memory of the smallest size.
Avm2ByteArrayObject* memoryOf(Avm2Vm& vm)
{
    Avm2Builtins& b = vm.builtins();
    Avm2Object* m = b.domainMemory;
    if (!m) {
        if (!b.domainScratch) {
            Avm2Value cls = vm.getDefinition(u"flash.utils::ByteArray");
            Avm2Object* o = vm.createInstance(static_cast<Avm2ClassObject*>(cls.asObject()));
            static_cast<Avm2ByteArrayObject*>(o)->bytes.assign(kMinDomainMemory, 0);
            b.domainScratch = o;
        }
        m = b.domainScratch;
    }
    return m->kind() == Avm2ObjectKind::ByteArray ? static_cast<Avm2ByteArrayObject*>(m) : nullptr;
}

/// The bytes at addr .. addr+n of the domain memory (RangeError #1506 outside it).
uint8_t* at(Avm2Vm& vm, const Avm2Value& address, uint32_t n)
{
    Avm2ByteArrayObject* m = memoryOf(vm);
    int32_t a = vm.toInt32(address);
    if (!m || a < 0 || static_cast<uint64_t>(a) + n > m->bytes.size())
        vm.throwError(Avm2ErrorKind::RangeError, 1506);
    return m->bytes.data() + a;
}

template <typename T>
T load(uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);  // the memory is little-endian, as the machines this runs on
    return v;
}

template <typename T>
void store(uint8_t* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

void domainMemoryOp(Avm2Vm& vm, uint16_t code, Avm2Value*& sp)
{
    switch (code) {
    case op::li8: sp[-1] = Avm2Value::fromInt(*at(vm, sp[-1], 1)); return;
    case op::li16: sp[-1] = Avm2Value::fromInt(load<uint16_t>(at(vm, sp[-1], 2))); return;
    case op::li32: sp[-1] = Avm2Value::fromInt(load<int32_t>(at(vm, sp[-1], 4))); return;
    case op::lf32: sp[-1] = Avm2Value::number(load<float>(at(vm, sp[-1], 4))); return;
    case op::lf64: sp[-1] = Avm2Value::number(load<double>(at(vm, sp[-1], 8))); return;
    default: break;
    }
    // Stores: the value below the address.
    const Avm2Value value = sp[-2], address = sp[-1];
    sp -= 2;
    switch (code) {
    case op::si8: *at(vm, address, 1) = static_cast<uint8_t>(vm.toInt32(value)); return;
    case op::si16: store<uint16_t>(at(vm, address, 2), static_cast<uint16_t>(vm.toInt32(value))); return;
    case op::si32: store<int32_t>(at(vm, address, 4), vm.toInt32(value)); return;
    case op::sf32: store<float>(at(vm, address, 4), static_cast<float>(vm.toNumber(value))); return;
    case op::sf64: store<double>(at(vm, address, 8), vm.toNumber(value)); return;
    default: return;
    }
}

Avm2Value adCurrent(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    Avm2Builtins& b = vm.builtins();
    if (!b.applicationDomain) {
        Avm2Value cls = vm.getDefinition(u"flash.system::ApplicationDomain");
        b.applicationDomain = vm.createInstance(static_cast<Avm2ClassObject*>(cls.asObject()));
    }
    return Avm2Value::object(b.applicationDomain);
}

Avm2Value adGetMemory(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    Avm2Object* m = vm.builtins().domainMemory;
    return m ? Avm2Value::object(m) : Avm2Value::null();
}

Avm2Value adSetMemory(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& v = argAt(args, argc, 0);
    Avm2Object* o = v.objectOrNull();
    if (o && o->kind() != Avm2ObjectKind::ByteArray)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(v), u"flash.utils.ByteArray" });
    if (o && static_cast<Avm2ByteArrayObject*>(o)->bytes.size() < kMinDomainMemory)
        vm.throwError(Avm2ErrorKind::RangeError, 1504);
    vm.builtins().domainMemory = o;
    return Avm2Value();
}

Avm2Value adGetDefinition(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    Avm2String* name = vm.toString(argAt(args, argc, 0));
    Avm2Value d = vm.getDefinition(name->view());
    if (d.isUndefined())
        vm.throwError(Avm2ErrorKind::ReferenceError, 1065, { std::u16string(name->view()) });
    return d;
}

Avm2Value adHasDefinition(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::boolean(!vm.getDefinition(vm.toString(argAt(args, argc, 0))->view()).isUndefined());
}

Avm2Value adNull(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value::null();
}

Avm2Value adInit(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value();
}

}  // namespace

void installApplicationDomainClass(Avm2Vm& vm)
{
    Avm2ClassBuilder b(vm, "flash.system::ApplicationDomain", vm.builtins().objectClass, false, true);
    b.init(adInit)
        .staticGetter("currentDomain", adCurrent)
        .staticGetter("MIN_DOMAIN_MEMORY_LENGTH", [](Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) {
            return Avm2Value::fromInt(static_cast<int32_t>(kMinDomainMemory));
        })
        .getter("domainMemory", adGetMemory)
        .setter("domainMemory", adSetMemory)
        .getter("parentDomain", adNull)
        .method("getDefinition", adGetDefinition, 1)
        .method("hasDefinition", adHasDefinition, 1);
    b.done();
    vm.domainMemoryHook_ = domainMemoryOp;
}

}  // namespace player
