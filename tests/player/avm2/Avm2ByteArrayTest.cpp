// flash.utils.ByteArray: byte orders, text, bounds and their errors,
// compression, indexed access, and AMF values written and read back.

#include "tests/support/As3ScriptRun.h"

#include <gtest/gtest.h>

using as3run::AbcAssembler;
using as3run::AbcCode;
using as3run::errorLine;
using as3run::ref;

namespace {

const char* const kNewBytes = "findpropstrict flash.utils::ByteArray\nconstructprop flash.utils::ByteArray, 0\nsetlocal1\n";

std::vector<std::string> runBytes(const std::string& code)
{
    return as3run::runText(kNewBytes + code, 13);
}

}  // namespace

TEST(Avm2ByteArray, NumbersInBothByteOrders)
{
    auto lines = runBytes(
        "getlocal1\npushint 258\ncallpropvoid writeShort, 1\n"
        "getlocal1\npushstring \"littleEndian\"\nsetproperty endian\n"
        "getlocal1\npushint 258\ncallpropvoid writeShort, 1\n"
        "getlocal1\npushdouble 1.5\ncallpropvoid writeDouble, 1\n"
        "getlocal1\npushint -2\ncallpropvoid writeInt, 1\n"
        "getlocal1\npushbyte 0\nsetproperty position\n"
        // The first two bytes are 01 02, the next two 02 01.
        "findpropstrict trace\ngetlocal1\ncallproperty readUnsignedByte, 0\ncallpropvoid trace, 1\n"
        "findpropstrict trace\ngetlocal1\ncallproperty readUnsignedByte, 0\ncallpropvoid trace, 1\n"
        "findpropstrict trace\ngetlocal1\ncallproperty readShort, 0\ncallpropvoid trace, 1\n"
        "findpropstrict trace\ngetlocal1\ncallproperty readDouble, 0\ncallpropvoid trace, 1\n"
        "findpropstrict trace\ngetlocal1\ncallproperty readUnsignedInt, 0\ncallpropvoid trace, 1\n"
        "findpropstrict trace\ngetlocal1\ngetproperty length\ncallpropvoid trace, 1\n"
        "findpropstrict trace\ngetlocal1\ngetproperty bytesAvailable\ncallpropvoid trace, 1\n"
        // One more read is past the end.
        "getlocal1\ncallpropvoid readByte, 0\n");
    std::vector<std::string> want = { "1", "2", "258", "1.5", "4294967294", "16", "0" };
    ASSERT_EQ(lines.size(), want.size() + 1);
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(lines[i], want[i]) << i;
    EXPECT_EQ(errorLine(lines.back()), "Error: Error #2030: End of file was encountered.");
}

TEST(Avm2ByteArray, TextAndIndexedBytes)
{
    auto lines = as3run::run([](AbcAssembler& a, AbcCode& c) {
        std::string rt = ref(a.multinameL(a.nsSet({ a.packageNs() })));
        c.text(kNewBytes);
        c.getlocal_1().pushstring("h\xC3\xA9").callpropvoid("writeUTF", 1);
        c.getlocal_1().pushstring("h\xC3\xA9").callpropvoid("writeUTFBytes", 1);
        c.text("getlocal1\npushbyte 0\nsetproperty position\n"
               "findpropstrict trace\ngetlocal1\ncallproperty readUTF, 0\ncallpropvoid trace, 1\n"
               "findpropstrict trace\ngetlocal1\npushbyte 3\ncallproperty readUTFBytes, 1\ncallpropvoid trace, 1\n"
               // ba[1] is the low byte of readUTF's length; ba[100] is past the end;
               // writing ba[15] grows the array with zeros and keeps the low byte.
               "findpropstrict trace\ngetlocal1\npushbyte 1\ngetproperty " + rt + "\ncallpropvoid trace, 1\n"
               "findpropstrict trace\ngetlocal1\npushbyte 100\ngetproperty " + rt + "\ncallpropvoid trace, 1\n"
               "getlocal1\npushbyte 15\npushint 511\nsetproperty " + rt + "\n"
               "findpropstrict trace\ngetlocal1\ngetproperty length\ncallpropvoid trace, 1\n"
               "findpropstrict trace\ngetlocal1\npushbyte 15\ngetproperty " + rt + "\ncallpropvoid trace, 1\n"
               "findpropstrict trace\ngetlocal1\npushbyte 12\ngetproperty " + rt + "\ncallpropvoid trace, 1\n");
    }, 13);
    std::vector<std::string> want = { "h\xC3\xA9", "h\xC3\xA9", "3", "undefined", "16", "255", "0" };
    EXPECT_EQ(lines, want);
}

TEST(Avm2ByteArray, CompressedBytesComeBack)
{
    auto lines = runBytes(
        "pushbyte 0\nsetlocal2\nloop:\ngetlocal1\npushstring \"abcabcabc\"\ncallpropvoid writeUTFBytes, 1\n"
        "inclocal_i 2\ngetlocal2\npushbyte 100\niflt loop\n"
        "getlocal1\ncallpropvoid compress, 0\n"
        "findpropstrict trace\ngetlocal1\ngetproperty length\npushint 100\nlessthan\ncallpropvoid trace, 1\n"
        "getlocal1\npushstring \"zlib\"\ncallpropvoid uncompress, 1\n"
        "findpropstrict trace\ngetlocal1\ngetproperty length\ncallpropvoid trace, 1\n"
        "findpropstrict trace\ngetlocal1\npushbyte 9\ncallproperty readUTFBytes, 1\ncallpropvoid trace, 1\n"
        // Bytes that are no zlib stream.
        "getlocal1\ncallpropvoid uncompress, 0\n");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "true");
    EXPECT_EQ(lines[1], "900");
    EXPECT_EQ(lines[2], "abcabcabc");
    EXPECT_EQ(errorLine(lines[3]), "Error: Error #2058: There was an error decompressing the data.");
}

TEST(Avm2ByteArray, AmfValuesComeBack)
{
    // {a: [1, "x", 2.5, null], b: true, n: -7} through writeObject and readObject, in AMF3 and AMF0.
    for (int encoding : { 3, 0 }) {
        auto lines = runBytes("getlocal1\npushbyte " + std::to_string(encoding) + "\nsetproperty objectEncoding\n"
            "getlocal1\n"
            "pushstring \"a\"\npushbyte 1\npushstring \"x\"\npushdouble 2.5\npushnull\nnewarray 4\n"
            "pushstring \"b\"\npushtrue\npushstring \"n\"\npushbyte -7\nnewobject 3\n"
            "callpropvoid writeObject, 1\n"
            "getlocal1\npushbyte 0\nsetproperty position\n"
            "getlocal1\ncallproperty readObject, 0\nsetlocal2\n"
            "findpropstrict trace\ngetlex JSON\ngetlocal2\ncallproperty stringify, 1\ncallpropvoid trace, 1\n"
            "findpropstrict trace\ngetlocal1\ngetproperty bytesAvailable\ncallpropvoid trace, 1\n");
        // (the object literal lists its properties last-written first)
        std::vector<std::string> want = { "{\"n\":-7,\"b\":true,\"a\":[1,\"x\",2.5,null]}", "0" };
        EXPECT_EQ(lines, want) << encoding;
    }
}

TEST(Avm2ByteArray, Amf3IntegersAndStringReferences)
{
    // writeObject(["ab", "ab", 1, 268435456]): the second "ab" is a reference, 2^28 no longer fits 29 bits.
    auto bytes = as3run::run([](AbcAssembler& a, AbcCode& c) {
        std::string rt = ref(a.multinameL(a.nsSet({ a.packageNs() })));
        c.text(std::string(kNewBytes)
            + "getlocal1\npushstring \"ab\"\npushstring \"ab\"\npushbyte 1\npushint 268435456\nnewarray 4\n"
              "callpropvoid writeObject, 1\n"
              "newarray 0\nsetlocal3\n"
              "pushbyte 0\nsetlocal2\nloop:\n"
              "getlocal3\ngetlocal1\ngetlocal2\ngetproperty " + rt + "\ncallpropvoid push, 1\n"
              "inclocal_i 2\ngetlocal2\ngetlocal1\ngetproperty length\niflt loop\n"
              "findpropstrict trace\ngetlocal3\ncallpropvoid trace, 1\n");
    }, 13);
    // 09 09 01 | 06 05 'a' 'b' | 06 00 | 04 01 | 05 41 b0 00 00 00 00 00 00
    ASSERT_EQ(bytes.size(), 1u);
    EXPECT_EQ(bytes[0], "9,9,1,6,5,97,98,6,0,4,1,5,65,176,0,0,0,0,0,0");
}
