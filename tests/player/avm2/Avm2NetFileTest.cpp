// FileReference and FileReferenceList in the ActionScript 3 engine: before a
// file is chosen its properties throw Error #2037; browse and save ask the
// host's dialogs (a host without them cancels) and tell the answer, and what
// load and save did, once the script has finished; navigateToURL hands the
// host the request's method and data.

#include "player/display/Navigator.h"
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

namespace {

// A host whose dialogs choose "notes.txt" (13 bytes) and save wherever asked.
struct DialogNavigator : player::Navigator {
    std::vector<std::string> saved;
    std::vector<std::string> opened;  // "url target method [name=value ...]"
    void navigateToUrl(const std::string& url, const std::string& target, player::NavigatorMethod method,
                       const std::vector<std::pair<std::string, std::string>>& vars) override
    {
        std::string line = url + " " + target + (method == player::NavigatorMethod::Post ? " POST" : " GET");
        for (const auto& [name, value] : vars)
            line += " " + name + "=" + value;
        opened.push_back(line);
    }
    bool fetch(const player::NavigatorRequest&, std::string&) override { return false; }
    std::unique_ptr<player::NavigatorSocket> connectSocket(const std::string&, int) override { return nullptr; }
    bool chooseFilesToOpen(const std::vector<player::NavigatorFileFilter>&, bool, std::vector<player::NavigatorFile>& chosen) override
    {
        player::NavigatorFile f;
        f.name = "notes.txt";
        f.data = "Hello, World!";
        chosen.push_back(f);
        return true;
    }
    bool chooseFileToSave(const std::string& suggested, player::NavigatorFile& chosen) override
    {
        chosen.name = suggested;
        return true;
    }
    bool writeChosenFile(const player::NavigatorFile& target, const std::string& bytes) override
    {
        saved.push_back(target.name + ":" + bytes);
        return true;
    }
};

struct DialogHost : scripttest::TraceLines {
    DialogNavigator nav;
    player::Navigator* navigator() override { return &nav; }
};

std::vector<std::string> runWithDialogs(as3test::Script& s, const std::string& body, DialogHost& host)
{
    scripttest::playWith(host, s.movie(body));
    return host.lines;
}

const std::string kTraceTypeAndName = R"(findpropstrict trace
getlocal1
getproperty type
pushstring " "
add
getlex f
getproperty name
add
callpropvoid trace, 1)";

}  // namespace

TEST(Avm2NetFile, ChosenFilesLoadAndSavesAreWrittenWhenTheFrameEnds)
{
    as3test::Script s;
    s.fn("selected", kTraceTypeAndName + "\ngetlex f\ncallpropvoid load, 0")
        .fn("event", kTraceTypeAndName)
        .fn("complete", kTraceTypeAndName + R"(
findpropstrict trace
getlex f
getproperty data
callpropvoid trace, 1)");
    std::string listen;
    for (const auto& [type, fn] : std::vector<std::pair<std::string, std::string>> {
             { "select", "selected" }, { "open", "event" }, { "complete", "complete" } })
        listen += "getlex f\npushstring \"" + type + "\"\nnewfunction {fn:" + fn + "}\ncallpropvoid addEventListener, 2\n";
    std::string body = "findproperty f\nfindpropstrict flash.net::FileReference\nconstructprop flash.net::FileReference, 0\nsetproperty f\n"
        + listen + "getlex f\ncallpropvoid browse, 0\n" + traceText("after browse");
    DialogHost host;
    std::vector<std::string> want = { "after browse", "select notes.txt", "open notes.txt", "open notes.txt",
        "complete notes.txt", "Hello, World!" };
    EXPECT_EQ(runWithDialogs(s, body, host), want);

    as3test::Script save;
    save.fn("event", kTraceTypeAndName);
    std::string saveBody = "findproperty f\nfindpropstrict flash.net::FileReference\nconstructprop flash.net::FileReference, 0\nsetproperty f\n";
    for (const std::string type : { "select", "complete" })
        saveBody += "getlex f\npushstring \"" + type + "\"\nnewfunction {fn:event}\ncallpropvoid addEventListener, 2\n";
    saveBody += "getlex f\npushstring \"saved text\"\npushstring \"out.txt\"\ncallpropvoid save, 2\n";
    DialogHost saveHost;
    std::vector<std::string> saveWant = { "select out.txt", "complete out.txt" };
    EXPECT_EQ(runWithDialogs(save, saveBody, saveHost), saveWant);
    EXPECT_EQ(saveHost.nav.saved, std::vector<std::string> { "out.txt:saved text" });
}

TEST(Avm2NetFile, NavigatingSendsTheMethodAndTheDataAsVariablesOrQuery)
{
    struct Case {
        std::string method, data, want;
    };
    const std::string vars = "findpropstrict flash.net::URLVariables\npushstring \"a=1&b=x%20y\"\n"
                             "constructprop flash.net::URLVariables, 1\n";
    const std::vector<Case> cases = {
        { "POST", "pushnull\n", "https://example.invalid/p _blank POST" },
        { "GET", vars, "https://example.invalid/p _blank GET a=1 b=x y" },
        { "POST", "pushstring \"q=2\"\n", "https://example.invalid/p?q=2 _blank POST" },
    };
    for (const Case& c : cases) {
        as3test::Script s;
        std::string body = "findproperty r\nfindpropstrict flash.net::URLRequest\npushstring \"https://example.invalid/p\"\n"
                           "constructprop flash.net::URLRequest, 1\nsetproperty r\ngetlex r\npushstring \""
            + c.method + "\"\nsetproperty method\ngetlex r\n" + c.data + "setproperty data\n"
            + "findpropstrict flash.net::navigateToURL\ngetlex r\npushstring \"_blank\"\ncallpropvoid flash.net::navigateToURL, 2\n";
        DialogHost host;
        runWithDialogs(s, body, host);
        EXPECT_EQ(host.nav.opened, std::vector<std::string> { c.want }) << c.method;
    }
}
