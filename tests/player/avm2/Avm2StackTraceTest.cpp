// How stack traces name functions: a function whose ABC entry names no
// string shows as MethodInfo-N, one named by the empty string (function
// expressions of some compilers) as Function/<anonymous>.

#include "player/avm2/Avm2Vm.h"
#include "tests/support/As3ScriptRun.h"

#include <gtest/gtest.h>

using as3run::AbcAssembler;
using as3run::AbcCode;

TEST(Avm2StackTrace, FunctionsAreNamedByTheirNameString)
{
    struct Case {
        bool emptyName;
        const char* want;
    };
    const Case cases[] = { { false, "\tat MethodInfo-0()" }, { true, "\tat Function/<anonymous>()" } };
    for (const Case& c : cases) {
        auto lines = as3run::run([&](AbcAssembler& a, AbcCode& code) {
            AbcCode f(a);
            f.text("findpropstrict trace\nfindpropstrict Error\nconstructprop Error, 0\ncallproperty getStackTrace, 0\n"
                   "callpropvoid trace, 1\nreturnvoid\n");
            swfwriter::AbcMethodInfo info;
            if (c.emptyName)
                info.name = a.string("");
            uint32_t fn = a.method(info, f);
            code.text("newfunction " + std::to_string(fn) + "\npushnull\ncall 0\npop\n");
        });
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], std::string("Error\n") + c.want + "\n\tat global$init()") << c.want;
    }
}
