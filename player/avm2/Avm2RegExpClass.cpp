// RegExp: a compiled pattern (Avm2RegExpEngine) with its flags and
// lastIndex; exec and test, and the pattern forms of String's match,
// replace, search and split.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2RegExpEngine.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <cmath>
#include <memory>

namespace player {

namespace {

class RegExpObject : public Avm2Object {
public:
    RegExpObject(const Avm2Traits* t, Avm2Object* proto) : Avm2Object(t, proto, Avm2ObjectKind::RegExp) { }
    std::unique_ptr<Avm2RegExpEngine> program;  // nullptr: a pattern that did not compile matches nothing
    Avm2String* source = nullptr;
    Avm2RegExpEngine::Flags flags;
    double lastIndex = 0;

    void trace(Avm2Heap& heap) const override
    {
        Avm2Object::trace(heap);
        heap.mark(source);
    }
    size_t cellBytes() const override { return sizeof(*this) + 256; }
};

Avm2Object* makeRegExp(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<RegExpObject>(cls->instanceTraits.get(), cls->prototype);
}

RegExpObject* regexpOf(Avm2Vm& vm, const Avm2Value& v, const char* method)
{
    Avm2Object* o = v.objectOrNull();
    if (!o || o->kind() != Avm2ObjectKind::RegExp)
        vm.throwError(Avm2ErrorKind::TypeError, 1004, { u"RegExp.prototype." + std::u16string(vm.name(method)->view()) });
    return static_cast<RegExpObject*>(o);
}

void compileInto(Avm2Vm& vm, RegExpObject* re, Avm2String* source, Avm2RegExpEngine::Flags flags)
{
    re->source = source;
    re->flags = flags;
    Avm2RegExpEngine::Compiled c = Avm2RegExpEngine::compile(source->view(), flags);
    re->program = std::move(c.program);
    (void)vm;
}

Avm2Value reConstruct(Avm2Vm& vm, Avm2ClassObject* cls, const Avm2Value* args, uint32_t argc)
{
    auto* re = static_cast<RegExpObject*>(vm.createInstance(cls));
    Avm2Value result = Avm2Value::object(re);
    const Avm2Value& pattern = argAt(args, argc, 0);
    const Avm2Value& flags = argAt(args, argc, 1);
    if (isRegExp(pattern)) {
        if (!flags.isUndefined())
            vm.throwError(Avm2ErrorKind::TypeError, 1100);
        auto* from = static_cast<RegExpObject*>(pattern.asObject());
        compileInto(vm, re, from->source, from->flags);
        return result;
    }
    Avm2String* source = pattern.isUndefined() ? vm.emptyString() : vm.toString(pattern);
    Avm2String* letters = flags.isUndefined() ? vm.emptyString() : vm.toString(flags);
    compileInto(vm, re, source, Avm2RegExpEngine::parseFlags(letters->view()));
    return result;
}

Avm2Value reCall(Avm2Vm& vm, Avm2ClassObject* cls, const Avm2Value* args, uint32_t argc)
{
    if (argc > 0 && isRegExp(args[0]) && (argc < 2 || args[1].isUndefined()))
        return args[0];
    return reConstruct(vm, cls, args, argc);
}

Avm2Value substring(Avm2Vm& vm, std::u16string_view text, int32_t from, int32_t to)
{
    return Avm2Value::string(vm.newString(std::u16string(text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)))));
}

/// The array exec answers: the match, the groups, index, input and the named groups.
Avm2Value matchArray(Avm2Vm& vm, RegExpObject* re, const Avm2RegExpEngine::Match& m, Avm2String* input)
{
    std::u16string_view text = input->view();
    Avm2ArrayObject* a = vm.newArray();
    Avm2Value result = Avm2Value::object(a);
    size_t groups = re->program->groupCount();
    for (size_t g = 0; g <= groups; ++g)
        a->push(vm, m.matched(g) ? substring(vm, text, m.start(g), m.end(g)) : Avm2Value());
    a->setDynamic(vm, vm.name("index"), Avm2Value::fromInt(m.start(0)));
    a->setDynamic(vm, vm.name("input"), Avm2Value::string(input));
    for (size_t g = 1; g <= groups; ++g) {
        const std::u16string& n = re->program->groupName(g);
        // A named group that took no part reads as the empty string.
        if (!n.empty())
            a->setDynamic(vm, vm.intern(n), m.matched(g) ? a->get(static_cast<uint32_t>(g)) : Avm2Value::string(vm.emptyString()));
    }
    return result;
}

Avm2RegExpEngine::Match search(RegExpObject* re, std::u16string_view text, size_t from)
{
    if (!re->program || from > text.size())
        return {};
    return re->program->exec(text, from);
}

Avm2Value exec(Avm2Vm& vm, RegExpObject* re, Avm2String* input)
{
    std::u16string_view text = input->view();
    size_t from = 0;
    if (re->flags.global) {
        double li = re->lastIndex;
        if (!(li >= 0) || li > text.size()) {
            re->lastIndex = 0;
            return Avm2Value::null();
        }
        from = static_cast<size_t>(li);
    }
    Avm2RegExpEngine::Match m = search(re, text, from);
    if (!m.found) {
        if (re->flags.global)
            re->lastIndex = 0;
        return Avm2Value::null();
    }
    if (re->flags.global)
        re->lastIndex = m.end(0);
    return matchArray(vm, re, m, input);
}

Avm2Value reExec(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    RegExpObject* re = regexpOf(vm, self, "exec");
    Avm2String* input = argc ? vm.toString(args[0]) : vm.name("undefined");
    return exec(vm, re, input);
}

Avm2Value reTest(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    RegExpObject* re = regexpOf(vm, self, "test");
    Avm2String* input = argc ? vm.toString(args[0]) : vm.name("undefined");
    return Avm2Value::boolean(!exec(vm, re, input).isNull());
}

Avm2Value reToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    RegExpObject* re = regexpOf(vm, self, "toString");
    std::u16string out = u"/" + std::u16string(re->source->view()) + u"/" + Avm2RegExpEngine::flagLetters(re->flags);
    return Avm2Value::string(vm.newString(std::move(out)));
}

Avm2Value reSource(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::string(regexpOf(vm, self, "source")->source);
}

template <bool Avm2RegExpEngine::Flags::*F>
Avm2Value reFlag(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(regexpOf(vm, self, "flags")->flags.*F);
}

Avm2Value reGetLastIndex(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::numberOrInt(regexpOf(vm, self, "lastIndex")->lastIndex);
}

Avm2Value reSetLastIndex(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    double d = vm.toNumber(argAt(args, argc, 0));
    regexpOf(vm, self, "lastIndex")->lastIndex = std::isnan(d) ? 0 : std::trunc(d);
    return Avm2Value();
}

}  // namespace

bool isRegExp(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == Avm2ObjectKind::RegExp;
}

Avm2Value regExpMatch(Avm2Vm& vm, const Avm2Value& rv, Avm2String* s)
{
    auto* re = static_cast<RegExpObject*>(rv.asObject());
    if (!re->flags.global)
        return exec(vm, re, s);
    // As the player: matches from lastIndex until none is found or one ends
    // where the last did (an empty match ends the list); the answer is an
    // array even when nothing matched.
    std::u16string_view text = s->view();
    Avm2ArrayObject* out = vm.newArray();
    Avm2Value result = Avm2Value::object(out);
    double oldLastIndex = re->lastIndex;
    size_t last = 0;
    for (;;) {
        Avm2RegExpEngine::Match m = search(re, text, last);
        size_t next = m.found ? static_cast<size_t>(m.end(0)) : 0;
        if (!m.found || next == last) {
            last = next;
            break;
        }
        out->push(vm, substring(vm, text, m.start(0), m.end(0)));
        last = next;
    }
    re->lastIndex = static_cast<double>(last) == oldLastIndex ? static_cast<double>(last) + 1 : static_cast<double>(last);
    return result;
}

namespace {

/// The player's replacement text: $$, $&, $`, $' and $n or $nn (two digits
/// only when that many groups exist; $0 is no group).
void expandInto(std::u16string& out, std::u16string_view repl, std::u16string_view text,
                const Avm2RegExpEngine::Match& m, size_t groups)
{
    for (size_t i = 0; i < repl.size();) {
        char16_t c = repl[i];
        char16_t n = i + 1 < repl.size() ? repl[i + 1] : 0;
        if (c != u'$') {
            out.push_back(c);
            ++i;
        } else if (n == u'$') {
            out.push_back(u'$');
            i += 2;
        } else if (n == u'&') {
            out.append(text.substr(static_cast<size_t>(m.start(0)), static_cast<size_t>(m.end(0) - m.start(0))));
            i += 2;
        } else if (n == u'`') {
            out.append(text.substr(0, static_cast<size_t>(m.start(0))));
            i += 2;
        } else if (n == u'\'') {
            out.append(text.substr(static_cast<size_t>(m.end(0))));
            i += 2;
        } else if (n >= u'0' && n <= u'9') {
            size_t g = static_cast<size_t>(n - u'0');
            char16_t n2 = i + 2 < repl.size() ? repl[i + 2] : 0;
            if (n2 >= u'0' && n2 <= u'9') {
                size_t two = g * 10 + static_cast<size_t>(n2 - u'0');
                if (two <= groups)
                    g = two;
            }
            if (g >= 1 && g <= groups) {
                if (m.matched(g))
                    out.append(text.substr(static_cast<size_t>(m.start(g)), static_cast<size_t>(m.end(g) - m.start(g))));
                i += g >= 10 ? 3 : 2;
            } else {
                out.push_back(c);
                ++i;
            }
        } else {
            out.push_back(c);
            ++i;
        }
    }
}

}  // namespace

Avm2Value regExpReplace(Avm2Vm& vm, const Avm2Value& rv, Avm2String* s, const Avm2Value& replacement)
{
    // The player's loop: lastIndex is not used or changed; an empty global match
    // copies the next character and moves past it.
    auto* re = static_cast<RegExpObject*>(rv.asObject());
    std::u16string_view text = s->view();
    Avm2Object* fn = replacement.objectOrNull();
    bool callable = fn && fn->kind() == Avm2ObjectKind::Function;
    Avm2String* replText = callable ? nullptr : vm.toString(replacement);
    std::u16string out;
    size_t last = 0;
    size_t groups = re->program ? re->program->groupCount() : 0;
    while (callable ? last < text.size() : last <= text.size()) {
        Avm2RegExpEngine::Match m = search(re, text, last);
        if (!m.found)
            break;
        out.append(text.substr(last, static_cast<size_t>(m.start(0)) - last));
        if (callable) {
            std::vector<Avm2Value> a;
            for (size_t g = 0; g <= groups; ++g)
                a.push_back(m.matched(g) ? substring(vm, text, m.start(g), m.end(g)) : Avm2Value::string(vm.emptyString()));
            a.push_back(Avm2Value::fromInt(m.start(0)));
            a.push_back(Avm2Value::string(s));
            out += vm.toString(vm.call(replacement, Avm2Value::null(), a.data(), static_cast<uint32_t>(a.size())))->view();
        } else {
            expandInto(out, replText->view(), text, m, groups);
        }
        size_t next = static_cast<size_t>(m.end(0));
        if (m.end(0) == m.start(0) && re->flags.global) {
            if (next < text.size())
                out.push_back(text[next]);
            ++next;
        }
        last = next;
        if (!re->flags.global)
            break;
    }
    if (last < text.size())
        out.append(text.substr(last));
    return Avm2Value::string(vm.newString(std::move(out)));
}

Avm2Value regExpSearch(Avm2Vm&, const Avm2Value& rv, Avm2String* s)
{
    auto* re = static_cast<RegExpObject*>(rv.asObject());
    Avm2RegExpEngine::Match m = search(re, s->view(), 0);
    return Avm2Value::fromInt(m.found ? m.start(0) : -1);
}

Avm2Value regExpSplit(Avm2Vm& vm, const Avm2Value& rv, Avm2String* s, uint32_t limit)
{
    // The player's loop: each search starts where the last piece ended; an empty
    // match ends the splitting unless the pattern itself is empty (which splits
    // into characters). The limit is checked after each piece and after the
    // groups, so a match's groups may go past it.
    auto* re = static_cast<RegExpObject*>(rv.asObject());
    std::u16string_view text = s->view();
    Avm2ArrayObject* out = vm.newArray();
    Avm2Value result = Avm2Value::object(out);
    if (limit == 0)
        return result;
    if (!re->program) {
        if (limit > 0)
            out->push(vm, Avm2Value::string(s));
        return result;
    }
    bool emptyPattern = re->source->length() == 0;
    size_t groups = re->program->groupCount();
    size_t start = 0;
    uint32_t n = 0;
    for (;;) {
        Avm2RegExpEngine::Match m = search(re, text, start);
        if (!m.found)
            break;
        size_t at = static_cast<size_t>(m.start(0)), len = static_cast<size_t>(m.end(0) - m.start(0));
        if (len == 0) {
            at = start + 1;
            if (!emptyPattern)
                break;
        }
        if (at + len > text.size()) {
            start = at + len;
            break;
        }
        out->push(vm, substring(vm, text, static_cast<int32_t>(start), static_cast<int32_t>(at)));
        if (++n >= limit)
            break;
        for (size_t g = 1; g <= groups; ++g) {
            out->push(vm, m.matched(g) ? substring(vm, text, m.start(g), m.end(g)) : Avm2Value());
            if (++n >= limit)
                break;
        }
        start = at + len;
    }
    if (n < limit && start <= text.size())
        out->push(vm, substring(vm, text, static_cast<int32_t>(start), static_cast<int32_t>(text.size())));
    return result;
}

void installRegExpClass(Avm2Vm& vm)
{
    Avm2ClassBuilder b(vm, "RegExp", vm.builtins().objectClass, true);
    b.factory(makeRegExp)
        .construct(reConstruct)
        .call(reCall)
        .as3Method("exec", reExec, 1)
        .as3Method("test", reTest, 1)
        .protoMethod("toString", reToString, 0)
        .getter("source", reSource)
        .getter("global", reFlag<&Avm2RegExpEngine::Flags::global>)
        .getter("ignoreCase", reFlag<&Avm2RegExpEngine::Flags::ignoreCase>)
        .getter("multiline", reFlag<&Avm2RegExpEngine::Flags::multiline>)
        .getter("dotall", reFlag<&Avm2RegExpEngine::Flags::dotAll>)
        .getter("extended", reFlag<&Avm2RegExpEngine::Flags::extended>)
        .getter("lastIndex", reGetLastIndex)
        .setter("lastIndex", reSetLastIndex)
        .staticConst("length", Avm2Value::fromInt(1));
    b.done();
}

}  // namespace player
