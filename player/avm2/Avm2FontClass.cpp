// flash.text.Font: the movie's embedded fonts (a Font subclass linked to a
// font symbol, enumerateFonts, registerFont) and their names, styles and glyphs.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2String.h"
#include "player/display/FontCharacter.h"
#include "player/display/Movie.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace player {

namespace {

class Avm2FontObject : public Avm2Object {
public:
    Avm2FontObject(const Avm2Traits* t, Avm2Object* proto) : Avm2Object(t, proto, avm2kind::Native) { }
    const FontCharacter* font = nullptr;
    size_t cellBytes() const override { return sizeof(*this); }
};

Avm2Object* makeFont(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2FontObject>(cls->instanceTraits.get(), cls->prototype);
}

const FontCharacter* fontOf(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    auto* f = o && o->kind() == avm2kind::Native ? dynamic_cast<Avm2FontObject*>(o) : nullptr;
    return f ? f->font : nullptr;
}

// The font symbol of the movie linked to `cls` (or a base), or nullptr.
const FontCharacter* linkedFont(Avm2Engine& e, Avm2ClassObject* cls)
{
    int id = e.symbolIdOf(cls);
    if (id <= 0)
        return nullptr;
    const Character* c = e.movie().def().character(static_cast<uint16_t>(id));
    return c && c->kind == Character::Kind::Font ? static_cast<const FontCharacter*>(c) : nullptr;
}

Avm2Value fontInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = self.objectOrNull();
    auto* f = o ? dynamic_cast<Avm2FontObject*>(o) : nullptr;
    Avm2Engine* e = engineOf(vm);
    if (!f || !e)
        return Avm2Value();
    if (const FontCharacter* c = linkedFont(*e, o->instanceClass()))
        f->font = c;
    return Avm2Value();
}

Avm2Value fontName(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    const FontCharacter* f = fontOf(self);
    return f ? Avm2Value::string(vm.newStringUtf8(f->name)) : Avm2Value::null();
}

Avm2Value fontStyle(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    const FontCharacter* f = fontOf(self);
    if (!f)
        return Avm2Value::null();
    return vm.str(f->bold && f->italic ? "boldItalic" : f->bold ? "bold" : f->italic ? "italic" : "regular");
}

Avm2Value fontType(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    const FontCharacter* f = fontOf(self);
    if (!f)
        return Avm2Value::null();
    return vm.str(f->device ? "device" : f->emSize > 1024 ? "embedded" : "embedded");
}

Avm2Value fontHasGlyphs(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    const FontCharacter* f = fontOf(self);
    if (!f)
        return Avm2Value::boolean(false);
    Avm2String* s = vm.toString(argAt(args, argc, 0));
    for (char16_t c : s->view())
        if (f->glyphFor(c) < 0)
            return Avm2Value::boolean(false);
    return Avm2Value::boolean(true);
}

// The fonts Font.registerFont has made known, in the order they came.
const char kRegisteredKey = 0;

class RegisteredFonts : public Avm2Cell {
public:
    std::vector<const FontCharacter*> fonts;
    void trace(Avm2Heap&) const override { }
    size_t cellBytes() const override { return sizeof(*this) + fonts.capacity() * sizeof(void*); }
};

RegisteredFonts* registeredFonts(Avm2Vm& vm)
{
    auto* r = static_cast<RegisteredFonts*>(vm.libraryState(&kRegisteredKey));
    if (!r) {
        r = vm.heap().make<RegisteredFonts>();
        vm.setLibraryState(&kRegisteredKey, r);
    }
    return r;
}

std::string lowerName(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The movie's embedded fonts (those with a layout, even without glyphs) and
// the registered ones, by name whatever its letter case.
Avm2Value fontEnumerate(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    Avm2ArrayObject* a = vm.newArray();
    Avm2Vm::Root keep(vm, Avm2Value::object(a));
    Avm2Engine* e = engineOf(vm);
    if (!e)
        return Avm2Value::object(a);
    std::vector<const FontCharacter*> list;
    for (const FontCharacter* f : e->movie().def().fonts())
        if (f && f->hasLayout && !f->device)
            list.push_back(f);
    for (const FontCharacter* f : registeredFonts(vm)->fonts)
        list.push_back(f);
    std::stable_sort(list.begin(), list.end(),
        [](const FontCharacter* x, const FontCharacter* y) { return lowerName(x->name) < lowerName(y->name); });
    Avm2FlashClasses& fc = flashClasses(vm);
    for (const FontCharacter* f : list) {
        auto* o = static_cast<Avm2FontObject*>(vm.createInstance(fc.font));
        o->font = f;
        a->push(vm, Avm2Value::object(o));
    }
    return Avm2Value::object(a);
}

Avm2Value fontRegister(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& v = argAt(args, argc, 0);
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"font" });
    Avm2Engine* e = engineOf(vm);
    Avm2Object* o = v.objectOrNull();
    if (!e || !o || o->kind() != Avm2ObjectKind::Class)
        return Avm2Value();
    if (const FontCharacter* c = linkedFont(*e, static_cast<Avm2ClassObject*>(o))) {
        RegisteredFonts* r = registeredFonts(vm);
        if (r->fonts.size() < 4096)
            r->fonts.push_back(c);
    }
    return Avm2Value();
}

}  // namespace

void installFontClass(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassBuilder b(vm, "flash.text::Font", vm.builtins().objectClass);
    b.factory(makeFont)
        .init(fontInit)
        .getter("fontName", fontName)
        .getter("fontStyle", fontStyle)
        .getter("fontType", fontType)
        .method("hasGlyphs", fontHasGlyphs, 1)
        .staticMethod("enumerateFonts", fontEnumerate, 0)
        .staticMethod("registerFont", fontRegister, 1);
    fc.font = b.done();
}

}  // namespace player
