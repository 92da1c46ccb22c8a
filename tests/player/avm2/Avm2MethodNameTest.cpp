// Methods as errors and stack traces name them: "Class/method()" whatever the
// namespace of the method (private ones too), and the method a verify error
// is about.

#include "tests/support/As3ScriptRun.h"

#include <gtest/gtest.h>

namespace {

using swfwriter::AbcAssembler;
using swfwriter::AbcCode;
using swfwriter::AbcNs;
using swfwriter::AbcTrait;

/// A class C with method "m" in `ns` whose body is `body`; the script calls new C().m().
std::vector<std::string> callMethod(AbcAssembler& a, uint32_t ns, const std::function<void(AbcCode&)>& body)
{
    uint32_t nC = a.qname(a.packageNs(), "C"), nM = a.qname(ns, "m");
    AbcCode init(a), cinit(a), m(a);
    init.getlocal_0().constructsuper(0).returnvoid();
    cinit.returnvoid();
    body(m);
    uint32_t c = a.defineClass({ .name = nC, .superName = a.qname("Object"), .iinit = a.method({}, init),
                                   .traits = { AbcTrait::method(nM, a.method({}, m)) } },
                               { .cinit = a.method({}, cinit) });
    AbcCode s(a);
    s.getlocal_0().pushscope().getscopeobject(0).getlex("Object").newclass(c).initproperty(nC);
    s.findpropstrict(nC).constructprop(nC, 0).callpropvoid(nM, 0).returnvoid();
    a.script({ .init = a.method({}, s), .traits = { AbcTrait::classTrait(nC, c) } });
    const auto bytes = a.finish();
    std::vector<std::string> lines;
    player::Avm2Vm vm(10);
    vm.setTraceSink([&](const std::string& l) { lines.push_back(l); });
    vm.loadAbc(bytes.data(), bytes.size(), false);
    return lines;
}

}  // namespace

TEST(Avm2MethodName, ErrorsNameTheMethod)
{
    {
        AbcAssembler a;  // an illegal opcode: the verify error names the method
        auto lines = callMethod(a, a.packageNs(), [](AbcCode& m) { m.op(0x0A, {}); });
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(as3run::errorLine(lines.back()), "VerifyError: Error #1011: Method C/m() contained illegal opcode 10 at offset 0.");
    }
    {
        AbcAssembler a;  // a private method throws: the stack shows its plain name
        auto lines = callMethod(a, a.uniqueNamespace(AbcNs::Private, ""), [](AbcCode& m) {
            m.pushnull().getproperty("x").returnvoid();
        });
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "TypeError: Error #1009: Cannot access a property or method of a null object reference.\n"
                                "\tat C/m()\n\tat global$init()");
    }
}
