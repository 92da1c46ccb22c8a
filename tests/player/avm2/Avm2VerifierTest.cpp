// The verifier: bodies the Flash Player refuses fail with its VerifyError
// numbers when they first run; code it accepts (junk after a jump, handlers
// with the exception on the stack) runs.

#include "player/avm2/Avm2Vm.h"
#include "tests/support/Avm2TestAbc.h"

#include <gtest/gtest.h>

using namespace player;
using namespace avm2test;

namespace {

std::vector<std::string> runFile(const Bytes& abc)
{
    std::vector<std::string> lines;
    Avm2Vm vm(10);
    vm.setTraceSink([&](const std::string& l) { lines.push_back(l); });
    vm.loadAbc(abc.data(), abc.size(), false);
    return lines;
}

/// A file whose script initialiser is the body `build` writes.
Bytes withBody(const std::function<void(Abc&, Body&)>& build)
{
    Abc a;
    Body b;
    build(a, b);
    uint32_t init = a.method({}, 0, std::move(b));
    a.script(init, {});
    return a.finish();
}

}  // namespace

TEST(Avm2Verifier, RefusesBodiesWithThePlayersErrorNumbers)
{
    struct Case {
        const char* what;
        std::function<void(Abc&, Body&)> build;
        const char* error;
    };
    const Case cases[] = {
        { "branch into the middle of an instruction",
            [](Abc& a, Body& b) {
                b.code.op(0x2D, a.intConst(100000)).op(0x29);  // pushint (2 bytes), pop
                b.code.raw({ 0x10, 0xFA, 0xFF, 0xFF });        // jump back to offset 1
                b.code.op(0x47);
            },
            "VerifyError: Error #1021: At least one branch target was not on a valid instruction in the method." },
        { "branch past the end",
            [](Abc&, Body& b) { b.code.raw({ 0x10, 0x40, 0x00, 0x00 }).op(0x47); },
            "VerifyError: Error #1021:" },
        { "more on the stack than max_stack",
            [](Abc&, Body& b) {
                b.maxStack = 1;
                b.code.op(0x20).op(0x20).op(0x29).op(0x29).op(0x47);
            },
            "VerifyError: Error #1023: Stack overflow occurred." },
        { "popping an empty stack",
            [](Abc&, Body& b) { b.code.op(0x29).op(0x47); },
            "VerifyError: Error #1024: Stack underflow occurred." },
        { "a register beyond local_count",
            [](Abc&, Body& b) {
                b.locals = 2;
                b.code.op(0x62, 5).op(0x29).op(0x47);
            },
            "VerifyError: Error #1025: An invalid register 5 was accessed." },
        { "more scopes than max_scope_depth",
            [](Abc&, Body& b) {
                b.maxScope = 1;
                b.code.op(0xD0).op(0x30).op(0xD0).op(0x30).op(0x47);
            },
            "VerifyError: Error #1017: Scope stack overflow occurred." },
        { "popscope on an empty scope stack",
            [](Abc&, Body& b) { b.code.op(0x1D).op(0x47); },
            "VerifyError: Error #1018: Scope stack underflow occurred." },
        { "code running off the end",
            [](Abc&, Body& b) { b.code.op(0x20).op(0x29); },
            "VerifyError: Error #1020: Code cannot fall off the end of a method." },
        { "paths meeting with different stack depths",
            [](Abc&, Body& b) {
                b.code.op(0x26).branch(0x11, "join");  // pushtrue, iftrue join
                b.code.op(0x20);                         // pushnull on one path only
                b.code.label("join").op(0x47);
            },
            "VerifyError: Error #1030: Stack depth is unbalanced. 1 != 0." },
        { "an opcode that does not exist",
            [](Abc&, Body& b) { b.code.raw({ 0xFE }).op(0x47); },
            "VerifyError: Error #1011:" },
        { "getscopeobject beyond the scope stack",
            [](Abc&, Body& b) { b.code.raw({ 0x65, 3 }).op(0x29).op(0x47); },
            "VerifyError: Error #1019: Getscopeobject 3 is out of bounds." },
        { "an exception range outside the code",
            [](Abc&, Body& b) {
                b.code.op(0x47);
                b.exceptions.push_back({ 0, 40, 0, 0, 0 });
            },
            "VerifyError: Error #1054: Illegal range or target offsets in exception handler." },
        { "a string constant outside its pool",
            [](Abc&, Body& b) { b.code.op(0x2C, 77).op(0x29).op(0x47); },
            "VerifyError: Error #1032: Cpool index 77 is out of range" },
    };
    for (const auto& c : cases) {
        auto lines = runFile(withBody(c.build));
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_EQ(lines[0].rfind(c.error, 0), 0u) << c.what << ": " << lines[0];
    }
}

TEST(Avm2Verifier, AcceptsJunkAfterAJumpAndRunsHandlers)
{
    Bytes f = withBody([](Abc& a, Body& b) {
        b.code.op(0xD0).op(0x30);
        b.code.branch(0x10, "over");
        b.code.raw({ 0xFE, 0xFF, 0x01, 0x99 });  // never reached: not decoded
        b.code.label("over");
        size_t from = b.code.size();
        b.code.op(0x2C, a.str("thrown")).op(0x03);  // pushstring, throw
        size_t to = b.code.size();
        b.code.label("catch");
        size_t target = b.code.size();
        b.code.op(0xD0).op(0x30);  // the handler starts with an empty scope stack
        traceTop(a, b.code);       // the exception is on the stack
        b.code.op(0x47);
        b.exceptions.push_back({ static_cast<uint32_t>(from), static_cast<uint32_t>(to),
            static_cast<uint32_t>(target), 0, 0 });
    });
    auto lines = runFile(f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "thrown");
}
