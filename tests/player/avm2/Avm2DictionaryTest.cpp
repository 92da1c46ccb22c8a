// flash.utils.Dictionary: object keys by identity, primitive keys as names,
// enumeration handing back the key objects, delete and `in`.

#include "tests/support/As3ScriptRun.h"

#include <gtest/gtest.h>

using as3run::AbcAssembler;
using as3run::AbcCode;
using as3run::ref;

TEST(Avm2Dictionary, ObjectKeysAreTheirOwnEntries)
{
    auto lines = as3run::run([](AbcAssembler& a, AbcCode& c) {
        std::string rt = ref(a.multinameL(a.nsSet({ a.packageNs() })));
        // d = new Dictionary; k1 = {}; k2 = {} (both print "[object Object]").
        c.text("findpropstrict flash.utils::Dictionary\nconstructprop flash.utils::Dictionary, 0\nsetlocal1\n"
               "newobject 0\nsetlocal2\nnewobject 0\nsetlocal3\n"
               // d[k1] = "one"; d[k2] = "two"; d["[object Object]"] = "text"
               "getlocal1\ngetlocal2\npushstring \"one\"\nsetproperty " + rt + "\n"
               "getlocal1\ngetlocal3\npushstring \"two\"\nsetproperty " + rt + "\n"
               "getlocal1\npushstring \"[object Object]\"\npushstring \"text\"\nsetproperty " + rt + "\n"
               "findpropstrict trace\ngetlocal1\ngetlocal2\ngetproperty " + rt + "\ncallpropvoid trace, 1\n"
               "findpropstrict trace\ngetlocal1\ngetlocal3\ngetproperty " + rt + "\ncallpropvoid trace, 1\n"
               "findpropstrict trace\ngetlocal1\npushstring \"[object Object]\"\ngetproperty " + rt + "\ncallpropvoid trace, 1\n"
               // k2 in d; delete d[k2]; k2 in d
               "findpropstrict trace\ngetlocal3\ngetlocal1\nin\ncallpropvoid trace, 1\n"
               "getlocal1\ngetlocal3\ndeleteproperty " + rt + "\npop\n"
               "findpropstrict trace\ngetlocal3\ngetlocal1\nin\ncallpropvoid trace, 1\n"
               // The keys enumerate as the objects themselves: k1 === first key.
               "pushbyte 0\nsetlocal 4\n"
               "loop:\nhasnext2 1, 4\niffalse done\n"
               "findpropstrict trace\ngetlocal1\ngetlocal 4\nnextname\ngetlocal2\nstrictequals\ncallpropvoid trace, 1\n"
               "jump loop\ndone:\n");
    });
    std::vector<std::string> want = { "one", "two", "text", "true", "false", "true", "false" };
    EXPECT_EQ(lines, want);
}

TEST(Avm2Dictionary, PrimitiveKeysAreNames)
{
    auto lines = as3run::run([](AbcAssembler& a, AbcCode& c) {
        std::string rt = ref(a.multinameL(a.nsSet({ a.packageNs() })));
        c.text("findpropstrict flash.utils::Dictionary\nconstructprop flash.utils::Dictionary, 0\nsetlocal1\n"
               "getlocal1\npushbyte 1\npushstring \"int\"\nsetproperty " + rt + "\n"
               "getlocal1\npushstring \"1\"\npushstring \"string\"\nsetproperty " + rt + "\n"
               "findpropstrict trace\ngetlocal1\npushbyte 1\ngetproperty " + rt + "\ncallpropvoid trace, 1\n"
               "findpropstrict trace\ngetlex JSON\ngetlocal1\ncallproperty stringify, 1\ncallpropvoid trace, 1\n");
    }, 13);
    std::vector<std::string> want = { "string", "\"Dictionary\"" };
    EXPECT_EQ(lines, want);
}
