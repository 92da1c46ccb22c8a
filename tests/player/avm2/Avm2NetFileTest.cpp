// FileReference and FileReferenceList in the ActionScript 3 engine: no file
// is ever chosen (the file properties throw Error #2037), and a browse or
// save is answered as a cancelled dialog once the script has finished.

#include "tests/support/As3TestScript.h"

#include <gtest/gtest.h>

namespace {

std::string traceText(const std::string& text) { return "findpropstrict trace\npushstring \"" + text + "\"\ncallpropvoid trace, 1\n"; }

}  // namespace

TEST(Avm2NetFile, UnchosenFilePropertiesThrowAndOthersReadNull)
{
    struct Case {
        std::string property, want;
    };
    const std::vector<Case> cases = {
        { "name", "Error #2037" },
        { "size", "Error #2037" },
        { "creationDate", "Error #2037" },
        { "creator", "null" },
        { "data", "null" },
    };
    for (const Case& c : cases) {
        as3test::Script s;
        std::string body = "findpropstrict trace\nfindpropstrict flash.net::FileReference\nconstructprop flash.net::FileReference, 0\n"
                           "getproperty "
            + c.property + "\ncallpropvoid trace, 1\n";
        std::vector<std::string> lines = s.run(body);
        ASSERT_EQ(lines.size(), 1u) << c.property;
        EXPECT_NE(lines[0].find(c.want), std::string::npos) << c.property << ": " << lines[0];
    }
}

TEST(Avm2NetFile, BrowsingIsCancelledAfterTheScript)
{
    for (const std::string cls : { "flash.net::FileReference", "flash.net::FileReferenceList" }) {
        as3test::Script s;
        s.fn("select", traceText("select")).fn("cancel", traceText("cancel"));
        std::string body = "findproperty f\nfindpropstrict " + cls + "\nconstructprop " + cls + ", 0\nsetproperty f\n"
            + "getlex f\npushstring \"select\"\nnewfunction {fn:select}\ncallpropvoid addEventListener, 2\n"
            + "getlex f\npushstring \"cancel\"\nnewfunction {fn:cancel}\ncallpropvoid addEventListener, 2\n"
            + "findpropstrict trace\ngetlex f\ncallproperty browse, 0\ncallpropvoid trace, 1\n" + traceText("after browse");
        std::vector<std::string> want = { "true", "after browse", "cancel" };
        EXPECT_EQ(s.run(body), want) << cls;
    }
}
