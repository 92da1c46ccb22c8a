// flash.xml.XMLDocument and XMLNode: the forgiving reader, the family links
// and childNodes kept after changes, names with prefixes and their
// namespaces, copies, and the printing of elements and text.

#include "tests/support/As3ScriptRun.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* xml;    // new XMLDocument(xml)
    const char* calls;  // instructions run on the document, in the assembler's text form
    const char* want;   // the traced result
};

std::string traced(const Case& c)
{
    std::string text = "findpropstrict trace\ngetlex flash.xml::XMLDocument\npushstring \"";
    text.append(c.xml).append("\"\nconstruct 1\n").append(c.calls).append("\ncallpropvoid trace, 1\n");
    auto lines = as3run::runText(text);
    return lines.empty() ? "" : lines.back();
}

}  // namespace

TEST(Avm2XmlDocument, ReadsAndPrints)
{
    const Case cases[] = {
        // comments and instructions are left out, entities read, empty elements print as <name />
        { "<a x='1'>t&amp;<b/></a><!--c--><?pi?>z", "callproperty toString, 0", "<a x=\"1\">t&amp;<b /></a>z" },
        { "<a/>y<b/>", "getproperty childNodes\ngetproperty length", "3" },
        { "<a/>y<b/>", "getproperty firstChild\ngetproperty nextSibling\ncallproperty toString, 0", "y" },
        { "<a/>y<b/>", "getproperty lastChild\ngetproperty previousSibling\ngetproperty nodeType", "3" },
        // CDATA sections are text
        { "<r><![CDATA[<x>]]></r>", "callproperty toString, 0", "<r>&lt;x&gt;</r>" },
        { "<r><![CDATA[<x>]]></r>", "getproperty firstChild\ngetproperty firstChild\ngetproperty nodeValue", "<x>" },
        // names with prefixes find their namespaces up the tree
        { "<p:r xmlns:p='u'><p:c/></p:r>", "getproperty firstChild\ngetproperty firstChild\ngetproperty namespaceURI", "u" },
        { "<p:r xmlns:p='u'><p:c/></p:r>", "getproperty firstChild\ngetproperty firstChild\ngetproperty prefix", "p" },
        { "<p:r xmlns:p='u'><p:c/></p:r>", "getproperty firstChild\ngetproperty firstChild\ngetproperty localName", "c" },
        { "<p:r xmlns:p='u'><p:c/></p:r>",
            "getproperty firstChild\npushstring \"u\"\ncallproperty getPrefixForNamespace, 1", "p" },
        // ids go into idMap
        { "<r><e id='k'/></r>", "getproperty idMap\ngetproperty k\ncallproperty toString, 0", "<e id=\"k\" />" },
        // damaged markup ends the reading
        { "<a><b>t</b><c x=>", "callproperty toString, 0", "<a><b>t</b><c /></a>" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(traced(c), c.want) << c.xml << " / " << c.calls;
}

TEST(Avm2XmlDocument, ChangesKeepTheFamilyAndChildNodes)
{
    const Case cases[] = {
        // removeNode takes a node out of its parent and out of the childNodes array seen before
        { "<r><a/><b/></r>", "getproperty firstChild\ndup\ngetproperty childNodes\nswap\ngetproperty firstChild\n"
            "callpropvoid removeNode, 0\ngetproperty length", "1" },
        { "<r><a/><b/></r>", "dup\ngetproperty firstChild\ngetproperty firstChild\ncallpropvoid removeNode, 0\n"
            "callproperty toString, 0", "<r><b /></r>" },
        // appendChild moves a node; insertBefore puts it in front of another
        { "<r><a/><b/></r>", "getproperty firstChild\ndup\ndup\ngetproperty firstChild\ncallpropvoid appendChild, 1\n"
            "callproperty toString, 0", "<r><b /><a /></r>" },
        { "<r><a/><b/></r>", "getproperty firstChild\ndup\ngetproperty lastChild\nsetlocal1\ndup\ngetproperty firstChild\nsetlocal2\n"
            "dup\ngetlocal1\ngetlocal2\ncallpropvoid insertBefore, 2\ngetproperty firstChild\ngetproperty nodeName", "b" },
        // a node never goes inside itself
        { "<r><a/></r>", "getproperty firstChild\ndup\ndup\ngetproperty firstChild\nswap\ncallpropvoid appendChild, 1\n"
            "callproperty toString, 0", "<r><a /></r>" },
        // copies: shallow without children, deep with them, both without a parent
        { "<r><a x='1'>t</a></r>", "getproperty firstChild\ngetproperty firstChild\npushfalse\ncallproperty cloneNode, 1\n"
            "callproperty toString, 0", "<a x=\"1\" />" },
        { "<r><a x='1'>t</a></r>", "getproperty firstChild\ngetproperty firstChild\npushtrue\ncallproperty cloneNode, 1\n"
            "dup\ngetproperty firstChild\ngetproperty parentNode\nstrictequals", "true" },
        { "<r><a/></r>", "getproperty firstChild\ngetproperty firstChild\npushtrue\ncallproperty cloneNode, 1\n"
            "getproperty parentNode", "null" },
        // new nodes and ignoreWhite
        { "", "dup\ndup\npushstring \"e\"\ncallproperty createElement, 1\ncallpropvoid appendChild, 1\n"
            "callproperty toString, 0", "<e />" },
        { "", "dup\npushtrue\nsetproperty ignoreWhite\ndup\npushstring \"<r> <a/> t </r>\"\ncallpropvoid parseXML, 1\n"
            "callproperty toString, 0", "<r><a /> t </r>" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(traced(c), c.want) << c.xml << " / " << c.calls;
}
