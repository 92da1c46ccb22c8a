// JSON (from SWF 13 on): parse with a reviver and stringify with a replacer
// (a function or a list of names), an indent and toJSON, as ECMA-262 5th
// edition describes them with the player's variances: sealed objects show
// their public variables and constants, then their getters, then their dynamic
// properties; a function alone prints null; the
// errors are SyntaxError #1132 (bad text), TypeError #1129 (a cycle) and
// TypeError #1131 (a replacer that is neither function nor array). Nesting is
// bounded: deeper than kMaxDepth is Error #1023, as a stack overflow.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2NumberText.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2VectorObject.h"
#include "player/avm2/Avm2Vm.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace player {

namespace {

constexpr int kMaxDepth = 1000;

bool isFunction(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == Avm2ObjectKind::Function;
}

// --- parse

class Parser {
public:
    Parser(Avm2Vm& vm, std::u16string_view text) : vm_(vm), s_(text) { }

    Avm2Value document()
    {
        Avm2Value v = value(0);
        skipSpace();
        if (p_ != s_.size())
            fail();
        return v;
    }

private:
    [[noreturn]] void fail() { vm_.throwError(Avm2ErrorKind::SyntaxError, 1132); }

    void skipSpace()
    {
        while (p_ < s_.size() && (s_[p_] == u' ' || s_[p_] == u'\t' || s_[p_] == u'\n' || s_[p_] == u'\r'))
            ++p_;
    }

    bool literal(std::u16string_view word)
    {
        if (s_.substr(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }

    Avm2Value value(int depth)
    {
        if (depth > kMaxDepth)
            vm_.throwError(Avm2ErrorKind::Error, 1023);
        skipSpace();
        if (p_ >= s_.size())
            fail();
        char16_t c = s_[p_];
        if (c == u'{')
            return object(depth);
        if (c == u'[')
            return array(depth);
        if (c == u'"')
            return Avm2Value::string(vm_.newString(string()));
        if (c == u'-' || (c >= u'0' && c <= u'9'))
            return number();
        if (literal(u"true"))
            return Avm2Value::boolean(true);
        if (literal(u"false"))
            return Avm2Value::boolean(false);
        if (literal(u"null"))
            return Avm2Value::null();
        fail();
    }

    Avm2Value object(int depth)
    {
        ++p_;
        Avm2Object* o = vm_.newObject();
        Avm2Value result = Avm2Value::object(o);
        skipSpace();
        if (p_ < s_.size() && s_[p_] == u'}') {
            ++p_;
            return result;
        }
        while (true) {
            skipSpace();
            if (p_ >= s_.size() || s_[p_] != u'"')
                fail();
            Avm2String* key = vm_.intern(string());
            skipSpace();
            if (p_ >= s_.size() || s_[p_] != u':')
                fail();
            ++p_;
            Avm2Value v = value(depth + 1);
            o->setDynamic(vm_, key, v);
            skipSpace();
            if (p_ < s_.size() && s_[p_] == u',') {
                ++p_;
                continue;
            }
            if (p_ < s_.size() && s_[p_] == u'}') {
                ++p_;
                return result;
            }
            fail();
        }
    }

    Avm2Value array(int depth)
    {
        ++p_;
        Avm2ArrayObject* a = vm_.newArray();
        Avm2Value result = Avm2Value::object(a);
        skipSpace();
        if (p_ < s_.size() && s_[p_] == u']') {
            ++p_;
            return result;
        }
        while (true) {
            a->push(vm_, value(depth + 1));
            skipSpace();
            if (p_ < s_.size() && s_[p_] == u',') {
                ++p_;
                continue;
            }
            if (p_ < s_.size() && s_[p_] == u']') {
                ++p_;
                return result;
            }
            fail();
        }
    }

    static int hexDigit(char16_t c)
    {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    }

    std::u16string string()
    {
        ++p_;  // the opening quote
        std::u16string out;
        while (true) {
            if (p_ >= s_.size())
                fail();
            char16_t c = s_[p_++];
            if (c == u'"')
                return out;
            if (c < 0x20)
                fail();
            if (c != u'\\') {
                out.push_back(c);
                continue;
            }
            if (p_ >= s_.size())
                fail();
            char16_t e = s_[p_++];
            switch (e) {
            case u'"': out.push_back(u'"'); break;
            case u'\\': out.push_back(u'\\'); break;
            case u'/': out.push_back(u'/'); break;
            case u'b': out.push_back(u'\b'); break;
            case u'f': out.push_back(u'\f'); break;
            case u'n': out.push_back(u'\n'); break;
            case u'r': out.push_back(u'\r'); break;
            case u't': out.push_back(u'\t'); break;
            case u'u': {
                if (p_ + 4 > s_.size())
                    fail();
                int v = 0;
                for (int i = 0; i < 4; ++i) {
                    int d = hexDigit(s_[p_ + static_cast<size_t>(i)]);
                    if (d < 0)
                        fail();
                    v = v * 16 + d;
                }
                p_ += 4;
                out.push_back(static_cast<char16_t>(v));
                break;
            }
            default:
                fail();
            }
            if (out.size() > vm_.limits().maxStringLength)
                vm_.throwError(Avm2ErrorKind::Error, 1000);
        }
    }

    bool digits()
    {
        size_t start = p_;
        while (p_ < s_.size() && s_[p_] >= u'0' && s_[p_] <= u'9')
            ++p_;
        return p_ > start;
    }

    Avm2Value number()
    {
        size_t start = p_;
        if (s_[p_] == u'-')
            ++p_;
        if (p_ < s_.size() && s_[p_] == u'0')
            ++p_;
        else if (!digits())
            fail();
        if (p_ < s_.size() && s_[p_] == u'.') {
            ++p_;
            if (!digits())
                fail();
        }
        if (p_ < s_.size() && (s_[p_] == u'e' || s_[p_] == u'E')) {
            ++p_;
            if (p_ < s_.size() && (s_[p_] == u'+' || s_[p_] == u'-'))
                ++p_;
            if (!digits())
                fail();
        }
        return Avm2Value::numberOrInt(avm2numbertext::toNumber(s_.substr(start, p_ - start)));
    }

    Avm2Vm& vm_;
    std::u16string_view s_;
    size_t p_ = 0;
};

/// The reviver's walk: children first, then reviver.call(holder, key, value);
/// an undefined answer deletes the property.
Avm2Value revive(Avm2Vm& vm, const Avm2Value& reviver, const Avm2Value& holder, Avm2String* key, int depth)
{
    if (depth > kMaxDepth)
        vm.throwError(Avm2ErrorKind::Error, 1023);
    Avm2Value val = vm.getPublic(holder, key);
    if (Avm2Object* o = val.objectOrNull()) {
        std::vector<Avm2String*> keys;
        if (Avm2ArrayObject* a = asArray(val)) {
            for (uint32_t i = 0; i < a->length(); ++i)
                keys.push_back(vm.intern(vm.toString(Avm2Value::fromUint(i))));
        } else {
            for (uint32_t i = o->nextEnumIndex(vm, 0); i; i = o->nextEnumIndex(vm, i))
                keys.push_back(vm.intern(vm.toString(o->enumName(vm, i))));
        }
        for (Avm2String* k : keys) {
            Avm2Value nv = revive(vm, reviver, val, k, depth + 1);
            if (nv.isUndefined())
                vm.deleteProperty(val, vm.publicName(k));
            else
                vm.setPublic(val, k, nv);
        }
    }
    Avm2Value args[2] = { Avm2Value::string(key), val };
    return vm.call(reviver, holder, args, 2);
}

Avm2Value jsonParse(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    Avm2Value text = vm.coerceString(argAt(args, argc, 0));
    Avm2Value reviver = argAt(args, argc, 1);
    if (!reviver.isNullish())
        reviver = vm.coerce(reviver, vm.builtins().functionClass);
    if (text.isNull())
        vm.throwError(Avm2ErrorKind::SyntaxError, 1132);
    Parser p(vm, text.asString()->view());
    Avm2Value result = p.document();
    if (!isFunction(reviver))
        return result;
    Avm2Object* root = vm.newObject();
    Avm2Value holder = Avm2Value::object(root);
    root->setDynamic(vm, vm.emptyString(), result);
    return revive(vm, reviver, holder, vm.emptyString(), 0);
}

// --- stringify

class Stringifier {
public:
    Stringifier(Avm2Vm& vm, Avm2Value replacer, std::u16string gap)
        : vm_(vm), replacer_(replacer), gap_(std::move(gap))
    {
    }
    std::vector<Avm2String*> propertyList;
    bool hasPropertyList = false;

    /// Str(key, holder) with the value already read; false for undefined (no text).
    bool str(Avm2String* key, const Avm2Value& holder, Avm2Value value, std::u16string& out)
    {
        if (value.isObject()) {
            Avm2Value toJson = vm_.getPublic(value, "toJSON");
            if (isFunction(toJson)) {
                Avm2Value k = Avm2Value::string(key);
                value = vm_.call(toJson, value, &k, 1);
            }
        }
        if (isFunction(replacer_)) {
            Avm2Value a[2] = { Avm2Value::string(key), value };
            value = vm_.call(replacer_, holder, a, 2);
        }
        if (Avm2Object* o = value.objectOrNull(); o && o->kind() == Avm2ObjectKind::Boxed)
            value = vm_.toPrimitive(value, 0);
        switch (value.type()) {
        case Avm2Type::Undefined:
            return false;
        case Avm2Type::Null:
            out += u"null";
            return true;
        case Avm2Type::Boolean:
            out += value.asBool() ? u"true" : u"false";
            return true;
        case Avm2Type::Int:
        case Avm2Type::Number: {
            double d = value.numberValue();
            out += std::isfinite(d) ? vm_.toString(value)->view() : u"null";
            return true;
        }
        case Avm2Type::String:
            quote(value.asString()->view(), out);
            return true;
        case Avm2Type::Object:
            break;
        }
        Avm2Object* o = value.asObject();
        if (o->kind() == Avm2ObjectKind::Function)
            return false;
        if (std::find(stack_.begin(), stack_.end(), o) != stack_.end())
            vm_.throwError(Avm2ErrorKind::TypeError, 1129);
        if (stack_.size() > static_cast<size_t>(kMaxDepth))
            vm_.throwError(Avm2ErrorKind::Error, 1023);
        stack_.push_back(o);
        if (asArray(value) || asVector(value))
            list(value, out);
        else
            object(value, out);
        stack_.pop_back();
        return true;
    }

private:
    static void quote(std::u16string_view s, std::u16string& out)
    {
        static const char16_t hex[] = u"0123456789abcdef";
        out.push_back(u'"');
        for (char16_t c : s) {
            switch (c) {
            case u'"': out += u"\\\""; break;
            case u'\\': out += u"\\\\"; break;
            case u'\b': out += u"\\b"; break;
            case u'\f': out += u"\\f"; break;
            case u'\n': out += u"\\n"; break;
            case u'\r': out += u"\\r"; break;
            case u'\t': out += u"\\t"; break;
            default:
                if (c < 0x20) {
                    out += u"\\u00";
                    out.push_back(hex[c >> 4]);
                    out.push_back(hex[c & 15]);
                } else {
                    out.push_back(c);
                }
            }
        }
        out.push_back(u'"');
    }

    void checkLength(const std::u16string& out)
    {
        if (out.size() > vm_.limits().maxStringLength)
            vm_.throwError(Avm2ErrorKind::Error, 1000);
    }

    /// Opens a member or element on a new line when there is a gap.
    void newline(std::u16string& out)
    {
        if (gap_.empty())
            return;
        out.push_back(u'\n');
        out += indent_;
    }

    void list(const Avm2Value& value, std::u16string& out)
    {
        std::u16string stepback = indent_;
        indent_ += gap_;
        Avm2VectorObject* v = asVector(value);
        uint32_t n = v ? v->length() : asArray(value)->length();
        if (n == 0) {
            out += u"[]";
            indent_ = stepback;
            return;
        }
        out.push_back(u'[');
        for (uint32_t i = 0; i < n; ++i) {
            if (i > 0)
                out.push_back(u',');
            newline(out);
            Avm2Value e = v ? (i < v->length() ? v->items()[i] : Avm2Value()) : vm_.getIndex(value, i);
            if (!str(vm_.intern(vm_.toString(Avm2Value::fromUint(i))), value, e, out))
                out += u"null";
            checkLength(out);
        }
        indent_ = stepback;
        newline(out);
        out.push_back(u']');
    }

    /// The names an object shows: its public slots and constants in order, then
    /// its public getters, then its own enumerable dynamic properties.
    std::vector<Avm2String*> keysOf(Avm2Object* o)
    {
        std::vector<Avm2String*> keys;
        if (const Avm2Traits* t = o->traits()) {
            for (const Avm2SlotInfo& s : t->slots) {
                if (s.name && s.ns && s.ns->isPublic())
                    keys.push_back(s.name);
            }
            std::vector<std::pair<int32_t, Avm2String*>> getters;
            for (const auto& [name, bindings] : t->allBindings()) {
                for (const auto& nb : bindings) {
                    if (nb.ns && nb.ns->isPublic() && nb.binding.kind == Avm2Binding::Accessor && nb.binding.getter >= 0)
                        getters.emplace_back(nb.binding.getter, const_cast<Avm2String*>(name));
                }
            }
            std::sort(getters.begin(), getters.end());
            for (const auto& g : getters)
                keys.push_back(g.second);
        }
        for (uint32_t i = o->nextEnumIndex(vm_, 0); i; i = o->nextEnumIndex(vm_, i))
            keys.push_back(vm_.intern(vm_.toString(o->enumName(vm_, i))));
        return keys;
    }

    void object(const Avm2Value& value, std::u16string& out)
    {
        std::u16string stepback = indent_;
        indent_ += gap_;
        std::vector<Avm2String*> keys = hasPropertyList ? propertyList : keysOf(value.asObject());
        bool any = false;
        out.push_back(u'{');
        for (Avm2String* k : keys) {
            Avm2Value v = vm_.getPublic(value, k);
            std::u16string member;
            quote(k->view(), member);
            member.push_back(u':');
            if (!gap_.empty())
                member.push_back(u' ');
            if (!str(k, value, v, member))
                continue;
            if (any)
                out.push_back(u',');
            newline(out);
            out += member;
            any = true;
            checkLength(out);
        }
        indent_ = stepback;
        if (any)
            newline(out);
        out.push_back(u'}');
    }

    Avm2Vm& vm_;
    Avm2Value replacer_;
    std::u16string gap_;
    std::u16string indent_;
    std::vector<Avm2Object*> stack_;
};

Avm2Value jsonStringify(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    Avm2Value value = argAt(args, argc, 0);
    if (value.isUndefined())
        value = Avm2Value::null();
    Avm2Value replacer = argc > 1 ? args[1] : Avm2Value::null();
    Avm2Value space = argc > 2 ? args[2] : Avm2Value::null();
    if (!replacer.isNull() && !isFunction(replacer) && !asArray(replacer))
        vm.throwError(Avm2ErrorKind::TypeError, 1131);
    std::u16string gap;
    if (Avm2Object* so = space.objectOrNull(); so && so->kind() == Avm2ObjectKind::Boxed)
        space = vm.toPrimitive(space, 0);
    if (space.isNumber()) {
        double n = std::min(10.0, std::trunc(space.numberValue()));
        if (n >= 1)
            gap.assign(static_cast<size_t>(n), u' ');
    } else if (space.isString()) {
        gap = std::u16string(space.asString()->view().substr(0, 10));
    }
    Stringifier s(vm, replacer, gap);
    if (Avm2ArrayObject* list = asArray(replacer)) {
        s.hasPropertyList = true;
        for (uint32_t i = 0; i < list->length(); ++i) {
            Avm2Value e = list->get(i);
            if (Avm2Object* eo = e.objectOrNull(); eo && eo->kind() == Avm2ObjectKind::Boxed)
                e = vm.toPrimitive(e, 0);
            if (!e.isString() && !e.isNumber())
                continue;
            Avm2String* k = vm.intern(vm.toString(e));
            if (std::find(s.propertyList.begin(), s.propertyList.end(), k) == s.propertyList.end())
                s.propertyList.push_back(k);
        }
    }
    Avm2Object* root = vm.newObject();
    Avm2Value holder = Avm2Value::object(root);
    root->setDynamic(vm, vm.emptyString(), value);
    std::u16string out;
    if (!s.str(vm.emptyString(), holder, value, out))
        return vm.str("null");  // a function, or what a replacer left undefined
    return Avm2Value::string(vm.newString(std::move(out)));
}

Avm2Value jsonConstruct(Avm2Vm& vm, Avm2ClassObject*, const Avm2Value*, uint32_t)
{
    vm.throwError(Avm2ErrorKind::ArgumentError, 2012, { u"JSON" });
}

}  // namespace

void installJsonClass(Avm2Vm& vm)
{
    if (vm.swfVersion() < 13)
        return;
    Avm2ClassBuilder b(vm, "JSON", vm.builtins().objectClass, false, true);
    b.construct(jsonConstruct).staticMethod("parse", jsonParse, 2).staticMethod("stringify", jsonStringify, 3);
    b.done();
}

}  // namespace player
