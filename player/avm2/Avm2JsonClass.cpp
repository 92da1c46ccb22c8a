// JSON: parse (with a reviver) and stringify (with a replacer function or
// name list and indentation) as ECMA-262 edition 5 section 15.12 says, with
// the player's errors (SyntaxError #1132, TypeError #1129 for cycles).

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2NumberText.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2VectorObject.h"
#include "player/avm2/Avm2Vm.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace player {

namespace {

constexpr int kMaxDepth = 512;

class Parser {
public:
    Parser(Avm2Vm& vm, std::u16string_view text) : vm_(vm), s_(text) { }

    Avm2Value parseAll()
    {
        Avm2Value v = value(0);
        space();
        if (p_ != s_.size())
            fail();
        return v;
    }

private:
    [[noreturn]] void fail() { vm_.throwError(Avm2ErrorKind::SyntaxError, 1132); }
    void space()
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
            fail();
        space();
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
    Avm2Value number()
    {
        size_t start = p_;
        if (s_[p_] == u'-')
            ++p_;
        auto digits = [&] {
            size_t d = p_;
            while (p_ < s_.size() && s_[p_] >= u'0' && s_[p_] <= u'9')
                ++p_;
            return p_ - d;
        };
        if (p_ < s_.size() && s_[p_] == u'0')
            ++p_;
        else if (digits() == 0)
            fail();
        if (p_ < s_.size() && s_[p_] == u'.') {
            ++p_;
            if (digits() == 0)
                fail();
        }
        if (p_ < s_.size() && (s_[p_] == u'e' || s_[p_] == u'E')) {
            ++p_;
            if (p_ < s_.size() && (s_[p_] == u'+' || s_[p_] == u'-'))
                ++p_;
            if (digits() == 0)
                fail();
        }
        return Avm2Value::numberOrInt(avm2numbertext::toNumber(s_.substr(start, p_ - start)));
    }
    std::u16string string()
    {
        ++p_;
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
                uint32_t v = 0;
                for (int i = 0; i < 4; ++i) {
                    char16_t h = s_[p_++];
                    int d = h >= u'0' && h <= u'9' ? h - u'0' : h >= u'a' && h <= u'f' ? h - u'a' + 10
                        : h >= u'A' && h <= u'F' ? h - u'A' + 10 : -1;
                    if (d < 0)
                        fail();
                    v = v * 16 + static_cast<uint32_t>(d);
                }
                out.push_back(static_cast<char16_t>(v));
                break;
            }
            default:
                fail();
            }
        }
    }
    Avm2Value object(int depth)
    {
        ++p_;
        Avm2Object* o = vm_.newObject();
        Avm2Value result = Avm2Value::object(o);
        Avm2Vm::Root keep(vm_, result);
        space();
        if (p_ < s_.size() && s_[p_] == u'}') {
            ++p_;
            return result;
        }
        while (true) {
            space();
            if (p_ >= s_.size() || s_[p_] != u'"')
                fail();
            Avm2String* key = vm_.intern(string());
            space();
            if (p_ >= s_.size() || s_[p_] != u':')
                fail();
            ++p_;
            o->setDynamic(vm_, key, value(depth + 1));
            space();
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
        Avm2Vm::Root keep(vm_, result);
        space();
        if (p_ < s_.size() && s_[p_] == u']') {
            ++p_;
            return result;
        }
        while (true) {
            a->push(vm_, value(depth + 1));
            space();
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

    Avm2Vm& vm_;
    std::u16string_view s_;
    size_t p_ = 0;
};

Avm2Value revive(Avm2Vm& vm, const Avm2Value& holder, Avm2String* key, const Avm2Value& reviver, int depth)
{
    Avm2Value v = vm.getPublic(holder, key);
    Avm2Object* o = v.objectOrNull();
    if (o && depth < kMaxDepth) {
        std::vector<Avm2String*> keys;
        if (Avm2ArrayObject* a = asArray(v)) {
            for (uint32_t i = 0; i < a->length(); ++i)
                keys.push_back(vm.intern(vm.toString(Avm2Value::fromUint(i))));
        } else if (o->dynamicProps()) {
            for (const auto& e : o->dynamicProps()->entries())
                if (e.name && !e.dontEnum)
                    keys.push_back(e.name);
        }
        for (Avm2String* k : keys) {
            Avm2Value nv = revive(vm, v, k, reviver, depth + 1);
            if (nv.isUndefined())
                vm.deleteProperty(v, vm.publicName(k));
            else
                vm.setPublic(v, k, nv);
        }
    }
    Avm2Value a[2] = { Avm2Value::string(key), v };
    return vm.call(reviver, holder, a, 2);
}

Avm2Value jsonParse(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    if (argc == 0 || args[0].isNullish())
        vm.throwError(Avm2ErrorKind::SyntaxError, 1132);
    Parser p(vm, vm.toString(args[0])->view());
    Avm2Value v = p.parseAll();
    const Avm2Value& reviver = argAt(args, argc, 1);
    Avm2Object* r = reviver.objectOrNull();
    // The reviver is typed Function.
    if (!reviver.isNullish() && (!r || r->kind() != Avm2ObjectKind::Function))
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(reviver), u"Function" });
    if (!r)
        return v;
    Avm2Object* root = vm.newObject();
    Avm2Value rv = Avm2Value::object(root);
    Avm2Vm::Root keep(vm, rv);
    root->setDynamic(vm, vm.emptyString(), v);
    return revive(vm, rv, vm.emptyString(), reviver, 0);
}

class Writer {
public:
    Writer(Avm2Vm& vm, const Avm2Value& replacer, std::u16string gap) : vm_(vm), replacer_(replacer), gap_(std::move(gap))
    {
        if (Avm2ArrayObject* list = asArray(replacer)) {
            hasList_ = true;
            for (uint32_t i = 0; i < list->length(); ++i) {
                Avm2Value item = list->get(i);
                if (item.isString() || item.isNumber()) {
                    Avm2String* n = vm.intern(vm.toString(item));
                    if (std::find(names_.begin(), names_.end(), n) == names_.end())
                        names_.push_back(n);
                }
            }
        }
        Avm2Object* f = replacer.objectOrNull();
        fn_ = f && f->kind() == Avm2ObjectKind::Function;
    }

    /// Writes the value of holder[key]; false when it is not serialisable (undefined, functions).
    bool write(const Avm2Value& holder, Avm2String* key, Avm2Value v)
    {
        if (Avm2Object* o = v.objectOrNull()) {
            Avm2Value toJson = vm_.getPublic(v, "toJSON");
            if (toJson.isObject() && toJson.asObject()->kind() == Avm2ObjectKind::Function) {
                Avm2Value k = Avm2Value::string(key);
                v = vm_.call(toJson, v, &k, 1);
            }
            (void)o;
        }
        if (fn_) {
            Avm2Value a[2] = { Avm2Value::string(key), v };
            v = vm_.call(replacer_, holder, a, 2);
        }
        switch (v.type()) {
        case Avm2Type::Null:
            out_ += u"null";
            return true;
        case Avm2Type::Boolean:
            out_ += v.asBool() ? u"true" : u"false";
            return true;
        case Avm2Type::Int:
        case Avm2Type::Number: {
            double d = v.numberValue();
            out_ += std::isfinite(d) ? std::u16string(vm_.numberToString(d)->view()) : u"null";
            return true;
        }
        case Avm2Type::String:
            quote(v.asString()->view());
            return true;
        case Avm2Type::Undefined:
            return false;
        case Avm2Type::Object:
            break;
        }
        Avm2Object* o = v.asObject();
        // Functions are left out; a class is an object of its static variables and getters.
        if (o->kind() == Avm2ObjectKind::Function)
            return false;
        for (Avm2Object* s : stack_)
            if (s == o)
                vm_.throwError(Avm2ErrorKind::TypeError, 1129);
        if (stack_.size() > kMaxDepth)
            vm_.throwError(Avm2ErrorKind::Error, 1023);
        stack_.push_back(o);
        if (o->kind() == Avm2ObjectKind::Array || o->kind() == Avm2ObjectKind::Vector)
            list(v);
        else
            object(v);
        stack_.pop_back();
        return true;
    }
    std::u16string& text() { return out_; }

private:
    void quote(std::u16string_view s)
    {
        out_.push_back(u'"');
        for (char16_t c : s) {
            switch (c) {
            case u'"': out_ += u"\\\""; break;
            case u'\\': out_ += u"\\\\"; break;
            case u'\b': out_ += u"\\b"; break;
            case u'\f': out_ += u"\\f"; break;
            case u'\n': out_ += u"\\n"; break;
            case u'\r': out_ += u"\\r"; break;
            case u'\t': out_ += u"\\t"; break;
            default:
                if (c < 0x20) {
                    const char* hex = "0123456789abcdef";
                    out_ += u"\\u00";
                    out_.push_back(static_cast<char16_t>(hex[c >> 4]));
                    out_.push_back(static_cast<char16_t>(hex[c & 15]));
                } else {
                    out_.push_back(c);
                }
            }
        }
        out_.push_back(u'"');
        if (out_.size() > vm_.limits().maxStringLength)
            vm_.throwError(Avm2ErrorKind::Error, 1000);
    }
    void newline()
    {
        if (gap_.empty())
            return;
        out_.push_back(u'\n');
        for (size_t i = 0; i < stack_.size(); ++i)
            out_ += gap_;
    }
    void list(const Avm2Value& v)
    {
        uint32_t n = vm_.toUint32(vm_.getPublic(v, "length"));
        out_.push_back(u'[');
        for (uint32_t i = 0; i < n; ++i) {
            if (i > 0)
                out_.push_back(u',');
            newline();
            if (!write(v, vm_.intern(vm_.toString(Avm2Value::fromUint(i))), vm_.getIndex(v, i)))
                out_ += u"null";
        }
        if (n > 0) {
            stack_.pop_back();
            newline();
            stack_.push_back(v.asObject());
        }
        out_.push_back(u']');
    }
    void object(const Avm2Value& v)
    {
        Avm2Object* o = v.asObject();
        std::vector<Avm2String*> keys;
        if (hasList_) {
            keys = names_;
        } else {
            // Public variables of the class first, then its getters, then the dynamic properties.
            const Avm2Traits* t = o->traits();
            if (t && (o->instanceClass() || o->kind() == Avm2ObjectKind::Class)) {
                for (const auto& s : t->slots)
                    if (s.name && s.ns && s.ns->isPublic())
                        keys.push_back(s.name);
                for (size_t i = 0; i < t->methods.size(); ++i) {
                    const Avm2MethodEntry& m = t->methods[i];
                    if (!m.name || !m.ns || !m.ns->isPublic())
                        continue;
                    Avm2Binding b = t->findQName(m.name, m.ns);
                    if (b.kind == Avm2Binding::Accessor && b.getter == static_cast<int32_t>(i))
                        keys.push_back(m.name);
                }
            }
            if (o->dynamicProps())
                for (const auto& e : o->dynamicProps()->entries())
                    if (e.name && !e.dontEnum)
                        keys.push_back(e.name);
        }
        out_.push_back(u'{');
        bool any = false;
        for (Avm2String* k : keys) {
            size_t mark = out_.size();
            if (any)
                out_.push_back(u',');
            newline();
            quote(k->view());
            out_.push_back(u':');
            if (!gap_.empty())
                out_.push_back(u' ');
            if (!write(v, k, vm_.getPublic(v, k)))
                out_.resize(mark);
            else
                any = true;
        }
        if (any) {
            stack_.pop_back();
            newline();
            stack_.push_back(o);
        }
        out_.push_back(u'}');
    }

    Avm2Vm& vm_;
    Avm2Value replacer_;
    std::u16string gap_;
    bool fn_ = false;
    bool hasList_ = false;
    std::vector<Avm2String*> names_;
    std::vector<Avm2Object*> stack_;
    std::u16string out_;
};

Avm2Value jsonStringify(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& replacer = argAt(args, argc, 1);
    // A replacer given must be a function, an array or null (undefined is none of them).
    Avm2Object* r = replacer.objectOrNull();
    if (argc > 1 && !replacer.isNull() && (!r || (r->kind() != Avm2ObjectKind::Function && r->kind() != Avm2ObjectKind::Array)))
        vm.throwError(Avm2ErrorKind::TypeError, 1131);
    const Avm2Value& space = argAt(args, argc, 2);
    std::u16string gap;
    if (space.isNumber()) {
        double n = std::min(10.0, std::trunc(space.numberValue()));
        if (n >= 1)
            gap.assign(static_cast<size_t>(n), u' ');
    } else if (space.isString()) {
        gap = std::u16string(space.asString()->view().substr(0, 10));
    }
    Writer w(vm, replacer, gap);
    Avm2Object* holder = vm.newObject();
    Avm2Value hv = Avm2Value::object(holder);
    Avm2Vm::Root keep(vm, hv);
    holder->setDynamic(vm, vm.emptyString(), argAt(args, argc, 0));
    // Nothing to write (undefined, a function) answers "null".
    if (!w.write(hv, vm.emptyString(), argAt(args, argc, 0)))
        return vm.str("null");
    return Avm2Value::string(vm.newString(std::move(w.text())));
}

Avm2Value jsonNotConstructor(Avm2Vm& vm, Avm2ClassObject*, const Avm2Value*, uint32_t)
{
    vm.throwError(Avm2ErrorKind::ArgumentError, 2012, { u"JSON" });
}

}  // namespace

void installJsonClass(Avm2Vm& vm)
{
    // JSON came with Flash Player 11: movies before version 13 do not see it.
    if (vm.swfVersion() < 13)
        return;
    Avm2ClassBuilder b(vm, "JSON", vm.builtins().objectClass, false, true);
    b.construct(jsonNotConstructor)
        .staticMethod("parse", jsonParse, 2)
        .staticMethod("stringify", jsonStringify, 3);
    b.done();
}

}  // namespace player
