// Writes the seed files of the ABC fuzzer into a folder: small files that
// reach the reader's pools, the verifier and the interpreter's main paths.
#include "tests/support/Avm2TestAbc.h"

#include <fstream>
#include <string>

using namespace avm2test;

namespace {

void write(const std::string& folder, const std::string& name, const Bytes& b)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    std::string folder = argv[1];
    write(folder, "trace", scriptFile([](Abc& a, Code& c) { traceString(a, c, "hello"); }));
    write(folder, "loop", scriptFile([](Abc& a, Code& c) {
        c.pushbyte(0).op(0xD5);
        c.label("top").op(0xD1).op(0xC0).op(0xD5).op(0xD1).pushbyte(100).branch(0x15, "top");
        c.op(0xD1);
        traceTop(a, c);
    }));
    write(folder, "objects", scriptFile([](Abc& a, Code& c) {
        c.op(0x2C, a.str("k")).pushbyte(1).op(0x55, 1).op(0xD5);
        c.op(0xD1).op(0x66, a.pub("k")).pushbyte(3).op(0x56, 2);
        c.op(0x46, a.pub("join"), 0);
        traceTop(a, c);
    }));
    write(folder, "throw", scriptFile([](Abc& a, Code& c) {
        c.op(0x5D, a.pub("TypeError")).op(0x2C, a.str("bad")).op(0x4A, a.pub("TypeError"), 1).op(0x03);
    }));
    return 0;
}
