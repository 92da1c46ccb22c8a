// E4X: XML and XMLList methods and conversions on documents the tests parse,
// each case a chain of calls on new XML(text) whose result is traced.

#include "tests/support/As3ScriptRun.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* xml;    // the document
    const char* calls;  // instructions run on it, in the assembler's text form
    const char* want;   // the traced result
    int swfVersion = 10;
};

std::string traced(const Case& c)
{
    auto lines = as3run::run([&](as3run::AbcAssembler& a, as3run::AbcCode& code) {
        // "L" in the calls stands for a runtime name in the public namespace.
        std::string calls = c.calls, L = "#";
        L += std::to_string(a.multinameL(a.nsSet({ a.packageNs() })));
        for (size_t at; (at = calls.find(" L")) != std::string::npos;)
            calls.replace(at + 1, 1, L);
        // "AS3::name" and "AS3::settings" are names in the AS3 namespace, "AnyName" is * as an
        // unqualified name, "EmptyNs" * in the namespace of no URI.
        uint32_t as3 = a.ns(swfwriter::AbcNs::Namespace, "http://adobe.com/AS3/2006/builtin");
        const std::pair<const char*, uint32_t> names[] = {
            { "AS3::name", a.qname(as3, "name") },
            { "AS3::settings", a.qname(as3, "settings") },
            { "AnyName", a.multiname({ swfwriter::AbcNameKind::Multiname, 0, 0, a.nsSet({ a.packageNs() }) }) },
            { "EmptyNs", a.multiname({ swfwriter::AbcNameKind::QName, a.ns(swfwriter::AbcNs::Namespace, ""), 0 }) },
        };
        for (const auto& [text, index] : names)
            for (size_t at; (at = calls.find(text)) != std::string::npos;) {
                std::string q = "#";
                q += std::to_string(index);
                calls.replace(at, std::string_view(text).size(), q);
            }
        // (printed without pretty printing)
        std::string text = "getlex XML\npushfalse\nsetproperty prettyPrinting\nfindpropstrict trace\ngetlex XML\n";
        text.append("pushstring \"").append(c.xml).append("\"\nconstruct 1\n");
        text.append(calls).append("\ncallpropvoid trace, 1\n");
        code.text(text);
    }, c.swfVersion);
    std::string out;
    for (const auto& l : lines) {
        if (!out.empty())
            out += '|';
        out += l;
    }
    return out;
}

void expectAll(std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(traced(c), c.want) << c.xml << " / " << c.calls;
}

}  // namespace

TEST(Avm2Xml, ListsPrintTheirContentOrTheirMarkup)
{
    expectAll({
        // several elements: the markup, one a line
        { "<r><b>1</b><b>2</b></r>", "getproperty b", "<b>1</b>\n<b>2</b>" },
        // one element of simple content: its text
        { "<r><b>1</b></r>", "getproperty b", "1" },
        // attributes only: their values joined
        { "<r x='1' y='2'/>", "pushstring \"@*\"\ncallproperty child, 1", "12" },
        { "<r x='1' y='2'/>", "pushstring \"@y\"\ncallproperty child, 1", "2" },
        // the child of each element of a list
        { "<r><a><b>1</b></a><a><b>2</b></a></r>", "getproperty a\npushstring \"b\"\ncallproperty child, 1",
            "<b>1</b>\n<b>2</b>" },
        // a list's markup puts each node on a line of its own even without pretty printing
        { "<r><b>1</b><b>2</b></r>", "getproperty b\ncallproperty toXMLString, 0", "<b>1</b>\n<b>2</b>" },
        // text nodes and comments: the text only
        { "<r>a<!--c-->b</r>", "callproperty children, 0", "ab" },
    });
}

TEST(Avm2Xml, AppendChildTakesValuesAsTheFilesVersionDoes)
{
    const char* append = "pushstring \"<c>x</c>\"\ncallproperty appendChild, 1\ncallproperty toXMLString, 0";
    const char* appendNumber = "pushbyte 5\ncallproperty appendChild, 1\ncallproperty toXMLString, 0";
    expectAll({
        // after an element a value becomes another element of its name
        { "<r><b/></r>", append, "<r><b/><b>&lt;c&gt;x&lt;/c&gt;</b></r>" },
        { "<r><b/></r>", appendNumber, "<r><b/><b>5</b></r>" },
        // after text, or in an empty element, it is text
        { "<r>t</r>", append, "<r>t&lt;c&gt;x&lt;/c&gt;</r>" },
        { "<r/>", appendNumber, "<r>5</r>" },
        // files before version 10 read strings as XML and add other values as text
        { "<r><b/></r>", append, "<r><b/><c>x</c></r>", 9 },
        { "<r><b/></r>", appendNumber, "<r><b/>5</r>", 9 },
    });
}

TEST(Avm2Xml, RuntimeNamesOfAttributes)
{
    expectAll({
        // "@name" and "@*" read attributes
        { "<r b='1'><b>2</b></r>", "pushstring \"@b\"\ngetproperty L", "1" },
        { "<r b='1' c='3'/>", "pushstring \"@*\"\ngetproperty L", "13" },
        { "<r b='1'><b>2</b></r>", "pushstring \"b\"\ngetproperty L", "2" },
        // the name() of an attribute names the attribute
        { "<r b='1'><b>2</b></r>", "dup\ngetproperty b\ncallproperty name, 0\ngetproperty L", "2" },
        { "<r b='1'><b>2</b></r>", "dup\npushstring \"@b\"\ngetproperty L\ncallproperty name, 0\ngetproperty L", "1" },
        // writing through one sets the attribute
        { "<r b='1'/>", "dup\npushstring \"@b\"\npushstring \"x\"\nsetproperty L\ncallproperty toXMLString, 0",
            "<r b=\"x\"/>" },
        { "<r/>", "dup\ndup\npushstring \"@c\"\npushstring \"y\"\nsetproperty L\npushstring \"@c\"\n"
            "deleteproperty L\npop\ncallproperty toXMLString, 0", "<r/>" },
    });
}

TEST(Avm2Xml, ReadsAndPrintsMarkupAsWritten)
{
    const char* markup = "callproperty toXMLString, 0";
    expectAll({
        // CDATA sections stay CDATA sections, whitespace and all; their text is the content
        { "<r><![CDATA[a<b]]></r>", markup, "<r><![CDATA[a<b]]></r>" },
        { "<r><![CDATA[ ]]></r>", markup, "<r><![CDATA[ ]]></r>" },
        { "<r><![CDATA[a<b]]></r>", "callproperty toString, 0", "a<b" },
        { "<r><![CDATA[a<b]]></r>", "callproperty copy, 0\ncallproperty toXMLString, 0", "<r><![CDATA[a<b]]></r>" },
        // the declaration and a document type with an internal subset are skipped
        { "<?xml version='1.0'?> <!DOCTYPE r [<!ELEMENT r (#PCDATA)> ]> <r>t</r>", markup, "<r>t</r>" },
        // an instruction keeps the space at the end of its data
        { "<r><?pi data ?></r>", "getlex XML\npushfalse\nsetproperty ignoreProcessingInstructions\npop\n"
            "getlex XML\npushstring \"<r><?pi data ?></r>\"\nconstruct 1\n" "callproperty toXMLString, 0",
            "<r><?pi data ?></r>" },
    });
}

TEST(Avm2Xml, MethodsAndPrototypes)
{
    expectAll({
        // a name in the AS3 namespace reads the method, not children of that name
        { "<r><name>n</name></r>", "getproperty AS3::name\ntypeof", "function" },
        { "<r><name>n</name></r>", "getproperty name", "n" },
        // the prototypes print as empty text
        { "<r/>", "pop\ngetlex XML\ngetproperty prototype\ncallproperty toString, 0", "" },
        { "<r/>", "pop\ngetlex XMLList\ngetproperty prototype\ncallproperty toXMLString, 0", "" },
    });
}

TEST(Avm2Xml, SettingsAndQualifiedNames)
{
    const char* xml = "<r xmlns:n='u' a='1' n:b='2'><c/><n:c/></r>";
    expectAll({
        // settings() in the AS3 namespace too; setSettings of a value that is no object changes nothing
        { "<r/>", "pop\ngetlex XML\ncallproperty AS3::settings, 0\ngetproperty prettyIndent", "2" },
        { "<r/>", "pop\ngetlex XML\npushbyte 5\ncallpropvoid setSettings, 1\ngetlex XML\ngetproperty prettyPrinting",
            "false" },
        // "*" without a namespace names attributes and children of every namespace, n::* only those of n
        { xml, "pushstring \"@*\"\ncallproperty child, 1\ncallproperty length, 0", "2" },
        { xml, "callproperty toXMLString, 0", "<r xmlns:n=\"u\" a=\"1\" n:b=\"2\"><c/><n:c/></r>" },
        { xml, "getproperty AnyName\ncallproperty length, 0", "2" },
        { xml, "getproperty EmptyNs\ncallproperty length, 0", "1" },
        // new QName(aQName, name) takes the namespace of the QName
        { "<r/>", "pop\ngetlex QName\ngetlex QName\npushstring \"u\"\npushstring \"a\"\nconstruct 2\n"
            "pushstring \"b\"\nconstruct 2\ncallproperty toString, 0", "u::b" },
    });
}
