// flash.system.ApplicationDomain: definitions by name (Vector names too) and
// the domain memory the li and si instructions read and write.

#include "tests/support/As3ScriptRun.h"

#include <gtest/gtest.h>

using as3run::errorLine;

namespace {

const char* const kDomain = "getlex flash.system::ApplicationDomain\ngetproperty currentDomain\nsetlocal2\n";

}  // namespace

TEST(Avm2Domain, DefinitionsByName)
{
    auto lines = as3run::runText(std::string(kDomain)
        + "findpropstrict trace\ngetlocal2\npushstring \"flash.utils.ByteArray\"\ncallproperty getDefinition, 1\n"
          "callpropvoid trace, 1\n"
          "findpropstrict trace\nfindpropstrict flash.utils::getDefinitionByName\n"
          "pushstring \"__AS3__.vec::Vector.<Vector.<String>>\"\ncallproperty flash.utils::getDefinitionByName, 1\n"
          "callpropvoid trace, 1\n"
          "findpropstrict trace\ngetlocal2\npushstring \"no.such::Thing\"\ncallproperty hasDefinition, 1\n"
          "callpropvoid trace, 1\n"
          "findpropstrict trace\ngetlocal2\npushnull\ncallproperty hasDefinition, 1\n"
          "callpropvoid trace, 1\n"
          "getlocal2\npushstring \"no.such::Thing\"\ncallpropvoid getDefinition, 1\n");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "[class ByteArray]");
    EXPECT_EQ(lines[1], "[class Vector.<__AS3__.vec::Vector.<String>>]");
    EXPECT_EQ(lines[2], "false");
    EXPECT_EQ(lines[3], "false");
    EXPECT_EQ(errorLine(lines[4]), "ReferenceError: Error #1065: Variable Thing is not defined.");
}

TEST(Avm2Domain, MemoryInstructionsUseTheDomainsByteArray)
{
    auto lines = as3run::runText(std::string(kDomain)
        // Scratch memory before any: 1024 bytes.
        + "pushint 1234\npushint 1020\nsi32\n"
          "findpropstrict trace\npushint 1020\nli32\ncallpropvoid trace, 1\n"
          // A ByteArray of 2048 bytes: stores are little-endian and the array sees them.
          "findpropstrict flash.utils::ByteArray\nconstructprop flash.utils::ByteArray, 0\nsetlocal1\n"
          "getlocal1\npushint 2048\nsetproperty length\n"
          "getlocal2\ngetlocal1\nsetproperty domainMemory\n"
          "pushint 258\npushint 2000\nsi16\n"
          "findpropstrict trace\ngetlocal1\npushint 2000\nsetproperty position\ngetlocal1\n"
          "callproperty readUnsignedByte, 0\ncallpropvoid trace, 1\n"
          "pushdouble 2.5\npushbyte 8\nsf64\n"
          "findpropstrict trace\npushbyte 8\nlf64\ncallpropvoid trace, 1\n"
          // Past the end.
          "pushint 2047\nli16\npop\n");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "1234");
    EXPECT_EQ(lines[1], "2");
    EXPECT_EQ(lines[2], "2.5");
    EXPECT_EQ(errorLine(lines[3]), "RangeError: Error #1506: The specified range is invalid.");
}

TEST(Avm2Domain, SmallMemoryIsRefused)
{
    auto lines = as3run::runText(std::string(kDomain)
        + "findpropstrict flash.utils::ByteArray\nconstructprop flash.utils::ByteArray, 0\nsetlocal1\n"
          "getlocal1\npushint 1023\nsetproperty length\n"
          "getlocal2\ngetlocal1\nsetproperty domainMemory\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(errorLine(lines[0]), "Error: Error #1504: End of file.");
}

TEST(Avm2Domain, DescribeTypeTellsClassesAndMembers)
{
    // describeType(value).toXMLString().indexOf(part) >= 0 for each part.
    struct Case {
        const char* value;  // code that pushes the value
        const char* part;
    };
    const Case cases[] = {
        { "pushnull\n", "<type name=\"null\" isDynamic=\"false\" isFinal=\"true\" isStatic=\"false\"/>" },
        { "findpropstrict flash.utils::Timer\npushbyte 5\nconstructprop flash.utils::Timer, 1\n",
            "<type name=\"flash.utils::Timer\" base=\"flash.events::EventDispatcher\" isDynamic=\"false\"" },
        { "findpropstrict flash.utils::Timer\npushbyte 5\nconstructprop flash.utils::Timer, 1\n",
            "<extendsClass type=\"flash.events::EventDispatcher\"/>" },
        { "findpropstrict flash.utils::Timer\npushbyte 5\nconstructprop flash.utils::Timer, 1\n",
            "<accessor name=\"delay\" access=\"readwrite\" type=\"*\" declaredBy=\"flash.utils::Timer\"/>" },
        { "getlex flash.utils::ByteArray\n", "<type name=\"flash.utils::ByteArray\" base=\"Class\"" },
        { "getlex flash.utils::ByteArray\n", "<factory type=\"flash.utils::ByteArray\">" },
    };
    for (const Case& c : cases) {
        auto lines = as3run::run([&](as3run::AbcAssembler&, as3run::AbcCode& code) {
            code.text(std::string("findpropstrict trace\nfindpropstrict flash.utils::describeType\n") + c.value
                + "callproperty flash.utils::describeType, 1\ncallproperty toXMLString, 0\n");
            code.pushstring(c.part);
            code.text("callproperty indexOf, 1\npushbyte 0\ngreaterequals\ncallpropvoid trace, 1\n");
        });
        ASSERT_EQ(lines.size(), 1u) << c.part;
        EXPECT_EQ(lines[0], "true") << c.part;
    }
}

TEST(Avm2Domain, QualifiedDefinitionNamesOfTheLoadedScripts)
{
    // A script defining "counter" in the public package and "thing" in pkg.one,
    // which traces getQualifiedDefinitionNames().
    as3run::AbcAssembler abc;
    as3run::AbcCode code(abc);
    code.getlocal_0().pushscope();
    code.text(std::string(kDomain)
        + "findpropstrict trace\ngetlocal2\ncallproperty getQualifiedDefinitionNames, 0\ncallpropvoid trace, 1\n");
    code.returnvoid();
    uint32_t init = abc.method({}, code);
    abc.script({ .init = init,
        .traits = { swfwriter::AbcTrait::slot(abc.qname("counter")), swfwriter::AbcTrait::slot(abc.qname("pkg.one::thing")) } });
    std::vector<uint8_t> bytes = abc.finish();
    std::vector<std::string> lines;
    player::Avm2Vm vm(10);
    vm.setTraceSink([&](const std::string& l) { lines.push_back(l); });
    vm.loadAbc(bytes.data(), bytes.size(), false);
    EXPECT_EQ(lines, std::vector<std::string> { "counter,pkg.one::thing" });
}
