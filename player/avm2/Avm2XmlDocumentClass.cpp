// flash.xml.XMLDocument: an XMLNode without a name whose children are read
// from XML text by parseXML. The reader is the forgiving one of the legacy
// XML class: comments and instructions are left out, the XML declaration
// and the document type are kept as text (xmlDecl, docTypeDecl), CDATA
// sections become text nodes, ignoreWhite drops text of spaces only, ids go
// into idMap, and damaged markup ends the reading where it is.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"
#include "player/avm2/Avm2XmlNodeClass.h"

namespace player {

namespace {

constexpr int kMaxDepth = 1000;
constexpr int kElement = 1, kText = 3;

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

/// Text with its entity and character references read.
std::u16string decode(std::u16string_view s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size(); ++i) {
        size_t end = s[i] == u'&' ? s.find(u';', i) : std::u16string_view::npos;
        if (end == std::u16string_view::npos || end - i > 10) {
            out.push_back(s[i]);
            continue;
        }
        std::u16string_view e = s.substr(i + 1, end - i - 1);
        char32_t c = 0;
        if (e == u"lt") c = u'<';
        else if (e == u"gt") c = u'>';
        else if (e == u"amp") c = u'&';
        else if (e == u"quot") c = u'"';
        else if (e == u"apos") c = u'\'';
        else if (e.size() > 1 && e[0] == u'#') {
            bool hex = e[1] == u'x' || e[1] == u'X';
            for (size_t k = hex ? 2 : 1; k < e.size() && c <= 0x10FFFF; ++k) {
                char16_t d = e[k];
                int v = d >= u'0' && d <= u'9' ? d - u'0' : hex && d >= u'a' && d <= u'f' ? d - u'a' + 10
                    : hex && d >= u'A' && d <= u'F' ? d - u'A' + 10 : -1;
                if (v < 0) {
                    c = 0;
                    break;
                }
                c = c * (hex ? 16 : 10) + static_cast<char32_t>(v);
            }
        }
        if (c == 0 || c > 0x10FFFF) {
            out.push_back(s[i]);
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i = end;
    }
    return out;
}

class Reader {
public:
    Reader(Avm2Vm& vm, Avm2XmlNodeObject* doc, std::u16string_view s) : vm_(vm), doc_(doc), s_(s)
    {
        Avm2Value d = Avm2Value::object(doc);
        ignoreWhite_ = vm.toBoolean(vm.getPublic(d, "ignoreWhite"));
        idMap_ = vm.getPublic(d, "idMap");
    }

    /// Reads the text into the document, then links every element read once.
    void read()
    {
        readNodes();
        for (auto* e : elements_)
            Avm2XmlNodeClass::sync(vm_, e);
    }

private:
    void readNodes()
    {
        std::vector<Avm2XmlNodeObject*> open { doc_ };
        while (p_ < s_.size()) {
            Avm2XmlNodeObject* at = open.back();
            if (s_[p_] != u'<') {
                size_t end = std::min(s_.find(u'<', p_), s_.size());
                std::u16string_view raw = s_.substr(p_, end - p_);
                p_ = end;
                bool blank = true;
                for (char16_t c : raw)
                    blank = blank && isSpace(c);
                if (!(blank && ignoreWhite_))
                    addText(at, decode(raw));
                continue;
            }
            if (starts(u"<!--")) {
                if (!skipPast(u"-->"))
                    return;
            } else if (starts(u"<![CDATA[")) {
                size_t end = s_.find(u"]]>", p_ + 9);
                if (end == std::u16string_view::npos)
                    return;
                addText(at, std::u16string(s_.substr(p_ + 9, end - p_ - 9)));
                p_ = end + 3;
            } else if (starts(u"<?")) {
                size_t from = p_;
                if (!skipPast(u"?>"))
                    return;
                if (s_.substr(from, 5) == u"<?xml")
                    setText("xmlDecl", s_.substr(from, p_ - from));
            } else if (starts(u"<!")) {
                size_t from = p_, end = p_ + 2;
                int brackets = 0;
                while (end < s_.size() && (s_[end] != u'>' || brackets > 0)) {
                    if (s_[end] == u'[')
                        ++brackets;
                    else if (s_[end] == u']' && brackets > 0)
                        --brackets;
                    ++end;
                }
                if (end >= s_.size())
                    return;
                p_ = end + 1;
                setText("docTypeDecl", s_.substr(from, p_ - from));
            } else if (starts(u"</")) {
                size_t end = s_.find(u'>', p_);
                if (end == std::u16string_view::npos || open.size() < 2)
                    return;
                p_ = end + 1;
                open.pop_back();
            } else {
                Avm2XmlNodeObject* e = element(at);
                if (!e)
                    return;
                if (e != at && open.size() <= static_cast<size_t>(kMaxDepth))
                    open.push_back(e);
            }
        }
    }

    bool starts(std::u16string_view w) const { return s_.substr(p_, w.size()) == w; }
    bool skipPast(std::u16string_view w)
    {
        size_t end = s_.find(w, p_);
        if (end == std::u16string_view::npos)
            return false;
        p_ = end + w.size();
        return true;
    }
    void setText(const char* field, std::u16string_view text)
    {
        vm_.setPublic(Avm2Value::object(doc_), field, Avm2Value::string(vm_.newString(std::u16string(text))));
    }
    void addText(Avm2XmlNodeObject* at, std::u16string text)
    {
        Avm2XmlNodeObject* t = Avm2XmlNodeClass::make(vm_, kText, Avm2Value::string(vm_.newString(std::move(text))));
        Avm2XmlNodeClass::insert(vm_, at, t, nullptr, false);
    }
    std::u16string_view name()
    {
        size_t b = p_;
        while (p_ < s_.size() && !isSpace(s_[p_]) && s_[p_] != u'>' && s_[p_] != u'/' && s_[p_] != u'='
               && s_[p_] != u'<')
            ++p_;
        return s_.substr(b, p_ - b);
    }
    void space()
    {
        while (p_ < s_.size() && isSpace(s_[p_]))
            ++p_;
    }
    /// Reads a start tag into a new child of `at`: the child when it stays open,
    /// `at` when it closed itself, null for damaged markup.
    Avm2XmlNodeObject* element(Avm2XmlNodeObject* at)
    {
        ++p_;
        std::u16string_view tag = name();
        if (tag.empty())
            return nullptr;
        Avm2XmlNodeObject* e = Avm2XmlNodeClass::make(vm_, kElement, Avm2Value::string(vm_.newString(std::u16string(tag))));
        Avm2XmlNodeClass::insert(vm_, at, e, nullptr, false);
        elements_.push_back(e);
        while (true) {
            space();
            if (p_ >= s_.size())
                return nullptr;
            if (s_[p_] == u'>') {
                ++p_;
                return e;
            }
            if (starts(u"/>")) {
                p_ += 2;
                return at;
            }
            std::u16string_view attr = name();
            space();
            if (attr.empty() || p_ >= s_.size() || s_[p_] != u'=')
                return nullptr;
            ++p_;
            space();
            if (p_ >= s_.size() || (s_[p_] != u'"' && s_[p_] != u'\''))
                return nullptr;
            size_t end = s_.find(s_[p_], p_ + 1);
            if (end == std::u16string_view::npos)
                return nullptr;
            Avm2Value value = Avm2Value::string(vm_.newString(decode(s_.substr(p_ + 1, end - p_ - 1))));
            p_ = end + 1;
            Avm2String* key = vm_.intern(attr);
            vm_.setPublic(e->attributes, key, value);
            if (attr == u"id" && !idMap_.isNullish())
                vm_.setPublic(idMap_, vm_.intern(vm_.toString(value)), Avm2Value::object(e));
        }
    }

    Avm2Vm& vm_;
    Avm2XmlNodeObject* doc_;
    std::u16string_view s_;
    size_t p_ = 0;
    bool ignoreWhite_ = false;
    Avm2Value idMap_;
    std::vector<Avm2XmlNodeObject*> elements_ { doc_ };
};

Avm2Value docParseXml(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2XmlNodeObject* doc = Avm2XmlNodeClass::of(vm, self);
    for (auto* c : doc->children) {
        c->parent = nullptr;
        Avm2Value old = Avm2Value::object(c);
        for (const char* field : { "parentNode", "previousSibling", "nextSibling" })
            vm.setPublic(old, field, Avm2Value::null());
    }
    doc->children.clear();
    Avm2XmlNodeClass::sync(vm, doc);
    vm.setPublic(self, "xmlDecl", Avm2Value::null());
    vm.setPublic(self, "docTypeDecl", Avm2Value::null());
    Avm2String* text = vm.toString(argAt(args, argc, 0));
    Reader(vm, doc, text->view()).read();
    return Avm2Value();
}

Avm2Value docInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    vm.setPublic(self, "nodeType", Avm2Value::fromInt(kElement));
    vm.setPublic(self, "idMap", Avm2Value::object(vm.newObject()));
    const Avm2Value& source = argAt(args, argc, 0);
    if (!source.isNullish())
        docParseXml(vm, self, args, 1);
    return Avm2Value();
}

Avm2Value docCreateElement(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::object(Avm2XmlNodeClass::make(vm, kElement, vm.coerceString(argAt(args, argc, 0))));
}
Avm2Value docCreateTextNode(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::object(Avm2XmlNodeClass::make(vm, kText, vm.coerceString(argAt(args, argc, 0))));
}

Avm2Value docToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    std::u16string out;
    for (const char* field : { "xmlDecl", "docTypeDecl" }) {
        Avm2Value v = vm.getPublic(self, field);
        if (!v.isNullish())
            out += vm.toString(v)->view();
    }
    out += Avm2XmlNodeClass::text(vm, Avm2XmlNodeClass::of(vm, self));
    return Avm2Value::string(vm.newString(std::move(out)));
}

}  // namespace

void installXmlDocumentClass(Avm2Vm& vm)
{
    Avm2ClassBuilder b(vm, "flash.xml::XMLDocument", Avm2XmlNodeClass::nodeClass(vm));
    b.init(docInit)
        .slot("ignoreWhite", Avm2Value::boolean(false), Avm2Coercion::Boolean)
        .slot("xmlDecl", Avm2Value::null())
        .slot("docTypeDecl", Avm2Value::null())
        .slot("idMap", Avm2Value::null())
        .method("parseXML", docParseXml, 1)
        .method("createElement", docCreateElement, 1)
        .method("createTextNode", docCreateTextNode, 1)
        .method("toString", docToString, 0);
    b.done();
}

}  // namespace player
