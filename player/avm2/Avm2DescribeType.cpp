// flash.utils.describeType: an XML description of a value's class — its
// name, base, flags, ancestors, interfaces, constructor parameters and public
// members (variables, constants, accessors and methods with their types, the
// namespace uri of members in other namespaces); a Class value is described
// with its static members and a <factory> of its instances. Types come from
// the declarations of classes loaded from ABC; the library's own classes tell
// "*" where they declare nothing. Members carry their metadata.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/avm2/Avm2Vm.h"

#include <algorithm>
#include <string>
#include <vector>

namespace player {

namespace {

std::u16string escapeXml(std::u16string_view s)
{
    std::u16string out;
    for (char16_t c : s) {
        switch (c) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

std::u16string attr(std::u16string_view name, std::u16string_view value)
{
    return u" " + std::u16string(name) + u"=\"" + escapeXml(value) + u"\"";
}

/// The name of a type a file's multiname names: "*", "void", "int", "flash.display::Sprite".
std::u16string typeName(Avm2Vm& vm, const Avm2AbcUnit* unit, uint32_t mn)
{
    if (!unit || mn == 0 || mn >= unit->multinames.size())
        return u"*";
    const Avm2Multiname& m = unit->multinames[mn];
    if (m.name && m.name->view() == u"void" && !(m.flags & Avm2Multiname::TypeName))
        return u"void";
    Avm2ClassObject* c = nullptr;
    try {
        c = vm.resolveClass(unit, mn, false);
    } catch (const Avm2Exception&) {
        c = nullptr;
    }
    if (c)
        return c->qualifiedName();
    std::u16string n = m.name ? std::u16string(m.name->view()) : u"*";
    if (m.ns && m.ns->uri && !m.ns->uri->empty())
        return std::u16string(m.ns->uri->view()) + u"::" + n;
    return n;
}

std::u16string coercionName(Avm2Coercion c, const Avm2Value& initial)
{
    switch (c) {
    case Avm2Coercion::Int: return u"int";
    case Avm2Coercion::Uint: return u"uint";
    case Avm2Coercion::Number: return u"Number";
    case Avm2Coercion::Boolean: return u"Boolean";
    case Avm2Coercion::String: return u"String";
    case Avm2Coercion::Object: return u"Object";
    default: break;
    }
    // A constant of the library's own classes: the type of its value.
    if (initial.isInt())
        return u"int";
    if (initial.isDouble())
        return u"Number";
    if (initial.isString())
        return u"String";
    if (initial.isBool())
        return u"Boolean";
    return u"*";
}

std::u16string slotType(Avm2Vm& vm, const Avm2SlotInfo& s)
{
    if (s.typeUnit)
        return typeName(vm, s.typeUnit, s.typeName);
    return coercionName(s.coercion, s.initial);
}

std::u16string declaredBy(const Avm2Method* m)
{
    return m && m->declaringClass ? m->declaringClass->qualifiedName() : u"Object";
}

/// The parameters of a method as <parameter> elements, and its return type.
struct Signature {
    std::vector<std::pair<std::u16string, bool>> params;  // type, optional
    std::u16string returns = u"*";
};

Signature signatureOf(Avm2Vm& vm, const Avm2Method* m)
{
    Signature s;
    if (!m)
        return s;
    if (m->unit && m->index < m->unit->file->methods.size()) {
        const Avm2AbcMethod& info = m->unit->file->methods[m->index];
        size_t optionalFrom = info.paramTypes.size() - std::min(info.paramTypes.size(), info.optional.size());
        for (size_t i = 0; i < info.paramTypes.size(); ++i)
            s.params.emplace_back(typeName(vm, m->unit, info.paramTypes[i]), i >= optionalFrom);
        s.returns = typeName(vm, m->unit, info.returnType);
        return s;
    }
    for (uint32_t i = 0; i < m->paramCount; ++i)
        s.params.emplace_back(u"*", i >= m->required);
    return s;
}

std::u16string parameters(const Signature& s)
{
    std::u16string out;
    for (size_t i = 0; i < s.params.size(); ++i)
        out += u"<parameter" + attr(u"index", avm2utf::ascii(std::to_string(i + 1))) + attr(u"type", s.params[i].first)
            + attr(u"optional", s.params[i].second ? u"true" : u"false") + u"/>";
    return out;
}

/// The <metadata> of a member as its class's file declares it ("" for none,
/// and for the library's own classes).
std::u16string metadataOf(const Avm2ClassObject* declaring, const Avm2String* name, bool isStatic, int kind = -1)
{
    const Avm2AbcUnit* unit = declaring ? declaring->unit : nullptr;
    if (!unit || declaring->classIndex >= unit->file->instances.size())
        return u"";
    const std::vector<Avm2AbcTrait>& traits = isStatic ? unit->file->classes[declaring->classIndex].traits
                                                       : unit->file->instances[declaring->classIndex].traits;
    auto text = [&](uint32_t i) -> std::u16string_view {
        return i < unit->strings.size() && unit->strings[i] ? unit->strings[i]->view() : std::u16string_view();
    };
    std::u16string out;
    for (const Avm2AbcTrait& tr : traits) {
        if (tr.name >= unit->multinames.size() || unit->multinames[tr.name].name != name)
            continue;
        if (kind >= 0 && tr.kind != kind)
            continue;
        for (uint32_t mi : tr.metadata) {
            if (mi >= unit->file->metadata.size())
                continue;
            const Avm2AbcMetadata& md = unit->file->metadata[mi];
            std::u16string args;
            for (const auto& [k, v] : md.items)
                args += u"<arg" + attr(u"key", text(k)) + attr(u"value", text(v)) + u"/>";
            out += u"<metadata" + attr(u"name", text(md.name)) + (args.empty() ? u"/>" : u">" + args + u"</metadata>");
        }
    }
    return out;
}

/// The class of `cls` and its bases whose file declares a member of that name (for variables).
const Avm2ClassObject* declaringClassOf(const Avm2ClassObject* cls, const Avm2String* name, bool isStatic)
{
    for (const Avm2ClassObject* c = cls; c; c = isStatic ? nullptr : c->base) {
        const Avm2AbcUnit* unit = c->unit;
        if (!unit || c->classIndex >= unit->file->instances.size())
            continue;
        const auto& traits = isStatic ? unit->file->classes[c->classIndex].traits : unit->file->instances[c->classIndex].traits;
        for (const Avm2AbcTrait& tr : traits)
            if (tr.name < unit->multinames.size() && unit->multinames[tr.name].name == name)
                return c;
    }
    return nullptr;
}

/// An element that holds its metadata when it has any.
std::u16string element(const char16_t* tag, const std::u16string& attrs, const std::u16string& inner)
{
    if (inner.empty())
        return u"<" + std::u16string(tag) + attrs + u"/>";
    return u"<" + std::u16string(tag) + attrs + u">" + inner + u"</" + std::u16string(tag) + u">";
}

/// The public members (and those of other namespaces, with their uri) of a traits table.
std::u16string members(Avm2Vm& vm, const Avm2Traits& t)
{
    const Avm2ClassObject* owner = t.owner;
    bool isStatic = t.isStatic;
    std::vector<std::u16string> out;
    for (const auto& [name, bindings] : t.allBindings()) {
        for (const auto& nb : bindings) {
            const Avm2Namespace* ns = nb.ns;
            if (!ns || !(ns->isPublic() || ns->kind == Avm2NsKind::Explicit))
                continue;
            std::u16string n = attr(u"name", name->view());
            std::u16string uri = ns->isPublic() ? u"" : attr(u"uri", ns->uri ? ns->uri->view() : u"");
            const Avm2Binding& b = nb.binding;
            if (b.kind == Avm2Binding::Slot || b.kind == Avm2Binding::Const) {
                if (b.index >= t.slots.size())
                    continue;
                std::u16string md = metadataOf(declaringClassOf(owner, name, isStatic), name, isStatic);
                out.push_back(element(b.kind == Avm2Binding::Const ? u"constant" : u"variable",
                    n + attr(u"type", slotType(vm, t.slots[b.index])) + uri, md));
            } else if (b.kind == Avm2Binding::Method) {
                const Avm2Method* m = b.index < t.methods.size() ? t.methods[b.index].method : nullptr;
                // Object's own methods are no members of its instances in the player's description.
                if (m && m->declaringClass == vm.builtins().objectClass)
                    continue;
                Signature s = signatureOf(vm, m);
                std::u16string p = parameters(s) + metadataOf(m ? m->declaringClass : nullptr, name, isStatic);
                out.push_back(element(u"method", n + attr(u"declaredBy", declaredBy(m)) + attr(u"returnType", s.returns) + uri, p));
            } else if (b.kind == Avm2Binding::Accessor) {
                const Avm2Method* g = b.getter >= 0 ? t.methods[static_cast<size_t>(b.getter)].method : nullptr;
                const Avm2Method* st = b.setter >= 0 ? t.methods[static_cast<size_t>(b.setter)].method : nullptr;
                std::u16string type = u"*";
                if (g)
                    type = signatureOf(vm, g).returns;
                else if (st) {
                    Signature s = signatureOf(vm, st);
                    type = s.params.empty() ? u"*" : s.params[0].first;
                }
                std::u16string access = g && st ? u"readwrite" : g ? u"readonly" : u"writeonly";
                const Avm2Method* by = g ? g : st;
                // The getter's metadata from where it is declared, then the setter's.
                std::u16string md;
                if (g)
                    md += metadataOf(g->declaringClass, name, isStatic, abc::TraitGetter);
                if (st)
                    md += metadataOf(st->declaringClass, name, isStatic, abc::TraitSetter);
                out.push_back(element(u"accessor", n + attr(u"access", access) + attr(u"type", type)
                    + attr(u"declaredBy", declaredBy(by)) + uri, md));
            }
        }
    }
    std::sort(out.begin(), out.end());
    std::u16string all;
    for (const std::u16string& m : out)
        all += m;
    return all;
}

/// What a class's instances are: ancestors, interfaces, constructor, members.
std::u16string instanceParts(Avm2Vm& vm, Avm2ClassObject* cls)
{
    std::u16string out;
    for (Avm2ClassObject* b = cls->base; b; b = b->base)
        out += u"<extendsClass" + attr(u"type", b->qualifiedName()) + u"/>";
    for (Avm2ClassObject* i : cls->interfaces)
        out += u"<implementsInterface" + attr(u"type", i->qualifiedName()) + u"/>";
    if (cls->iinit) {
        std::u16string p = parameters(signatureOf(vm, cls->iinit));
        if (!p.empty())
            out += u"<constructor>" + p + u"</constructor>";
    }
    if (cls->instanceTraits)
        out += members(vm, *cls->instanceTraits);
    return out;
}

std::u16string flags(const Avm2ClassObject* cls, bool isStatic)
{
    bool dynamic = isStatic || (cls->instanceTraits && cls->instanceTraits->dynamic);
    bool final = isStatic || cls->isFinal();
    return attr(u"isDynamic", dynamic ? u"true" : u"false") + attr(u"isFinal", final ? u"true" : u"false")
        + attr(u"isStatic", isStatic ? u"true" : u"false");
}

std::u16string describe(Avm2Vm& vm, const Avm2Value& v)
{
    if (v.isNullish()) {
        return u"<type" + attr(u"name", v.isNull() ? u"null" : u"void")
            + u" isDynamic=\"false\" isFinal=\"true\" isStatic=\"false\"/>";
    }
    Avm2Object* o = v.objectOrNull();
    if (o && o->kind() == Avm2ObjectKind::Class) {
        auto* cls = static_cast<Avm2ClassObject*>(o);
        std::u16string out = u"<type" + attr(u"name", cls->qualifiedName()) + attr(u"base", u"Class") + flags(cls, true)
            + u">";
        out += u"<extendsClass type=\"Class\"/><extendsClass type=\"Object\"/>";
        if (cls->staticTraits)
            out += members(vm, *cls->staticTraits);
        std::u16string factory = instanceParts(vm, cls);
        out += u"<factory" + attr(u"type", cls->qualifiedName()) + (factory.empty() ? u"/>" : u">" + factory + u"</factory>");
        return out + u"</type>";
    }
    Avm2ClassObject* cls = vm.classOf(v);
    if (!cls)
        return u"<type name=\"*\"/>";
    std::u16string out = u"<type" + attr(u"name", cls->qualifiedName())
        + (cls->base ? attr(u"base", cls->base->qualifiedName()) : u"") + flags(cls, false);
    std::u16string parts = instanceParts(vm, cls);
    return out + (parts.empty() ? u"/>" : u">" + parts + u"</type>");
}

Avm2Value describeType(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    Avm2Value text = Avm2Value::string(vm.newString(describe(vm, argAt(args, argc, 0))));
    Avm2Value xml = vm.getDefinition(u"XML");
    if (!xml.isObject())
        return text;
    return vm.construct(xml, &text, 1);
}

}  // namespace

void installDescribeType(Avm2Vm& vm)
{
    for (const char* pkg : { "flash.utils", "avmplus" }) {
        Avm2Method* m = vm.nativeMethod(describeType, 1, vm.name(std::string(pkg) + "::describeType"));
        m->required = 1;
        vm.defineGlobal(vm.internNs(Avm2NsKind::Public, vm.name(pkg)), vm.name("describeType"),
            Avm2Value::object(vm.newFunction(m, nullptr)));
    }
}

}  // namespace player
