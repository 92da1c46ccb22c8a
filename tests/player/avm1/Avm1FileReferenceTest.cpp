// FileReference and FileReferenceList: arguments are checked at once, the
// dialog's answer and the transfer's events reach the listeners after the
// frame's scripts, and without a host's navigator every dialog is cancelled
// and nothing is fetched.

#include "player/display/Navigator.h"
#include "tests/support/ScriptTestSupport.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using player::NavigatorFile;
using player::NavigatorFileFilter;
using player::NavigatorRequest;
using player::NavigatorTransfer;
using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::SwfWriter;

namespace {

using Script = std::function<void(ActionAssembler&)>;

// Stands in for the host's dialogs and network. A test sets pick, files, answer and answerBytes
// before the run; the overrides reply from them and record what the player passed in, for the test
// to check afterwards.
struct FakeNavigator : player::Navigator {
    bool pick = true;
    std::vector<NavigatorFile> files;
    std::vector<NavigatorFileFilter> filtersSeen;
    bool multipleSeen = false;
    std::string suggested;
    NavigatorTransfer answer = NavigatorTransfer::Done;
    std::string answerBytes;
    std::vector<NavigatorRequest> requests;
    std::string written;

    void navigateToUrl(const std::string&, const std::string&, player::NavigatorMethod,
                       const std::vector<std::pair<std::string, std::string>>&) override
    {
    }
    bool fetch(const NavigatorRequest& r, std::string&) override
    {
        // Recorded in the same list as transfers, so an empty list shows that neither route was
        // used.
        requests.push_back(r);
        return false;
    }
    std::unique_ptr<player::NavigatorSocket> connectSocket(const std::string&, int) override { return nullptr; }
    bool chooseFilesToOpen(const std::vector<NavigatorFileFilter>& filters, bool multiple,
                           std::vector<NavigatorFile>& chosen) override
    {
        filtersSeen = filters;
        multipleSeen = multiple;
        // On a cancelled dialog the output list is left untouched, and only the return value tells
        // the caller.
        if (pick)
            chosen = files;
        return pick;
    }
    bool chooseFileToSave(const std::string& name, NavigatorFile& chosen) override
    {
        suggested = name;
        // The prefix makes the chosen name differ from the suggested one, so a trace shows which
        // of the two the script sees: "file.bin" is suggested, "saved-file.bin" is chosen.
        chosen.name = "saved-" + name;
        return pick;
    }
    bool writeChosenFile(const NavigatorFile&, const std::string& bytes) override
    {
        written = bytes;
        return true;
    }
    NavigatorTransfer transfer(const NavigatorRequest& r, std::string& out, int& status) override
    {
        requests.push_back(r);
        out = answerBytes;
        // Only HttpError carries a status; 500 is the number the onHTTPError trace is expected to
        // show.
        status = answer == NavigatorTransfer::HttpError ? 500 : 0;
        return answer;
    }
};

// Collects trace output and hands the player the test's navigator. The pointer is not owned, and
// null means the host has no navigator.
struct Host : scripttest::TraceLines {
    player::Navigator* nav = nullptr;
    player::Navigator* navigator() override { return nav; }
};

std::vector<std::string> run(player::Navigator* nav, const Script& script)
{
    // A new host for each run keeps the trace lines of one run out of the next.
    Host host;
    host.nav = nav;
    scripttest::runScriptWith(host, 8, script, 2);
    return host.lines;
}

// name = new flash.net.<cls>()
void make(ActionAssembler& a, const std::string& name, const std::string& cls)
{
    // The variable name goes on first and waits beneath the constructor call, since 0x1D pops the
    // value and then the name. The 0.0 is the constructor's argument count.
    a.push(name).push(0.0).push("flash").op(0x1C).push("net").op(0x4E).push(cls).op(0x53).op(0x1D);
}

// A listener on `f` whose handlers trace "<event> <file.name> <extra args>".
void listen(ActionAssembler& a, const std::vector<std::string>& events)
{
    // The listener stays reachable as the variable "l", so a test can replace single handlers on
    // it after this call.
    a.push({PushValue::str("l"), PushValue::num(0), PushValue::str("Object")}).op(0x40).op(0x1D);
    for (const std::string& e : events) {
        a.push("l").op(0x1C).push(e);
        // An event that passes fewer arguments leaves x or y undefined, and that word is traced.
        // Progress of 5 out of 5 gives "onProgress a.txt 5 5", while an open gives "onOpen a.txt
        // undefined undefined".
        a.defineFunction("", {"file", "x", "y"}, [&](ActionAssembler& b) {
            b.push(e + " ").push("file").op(0x1C).push("name").op(0x4E).op(0x47);
            b.push(" ").op(0x47).push("x").op(0x1C).op(0x47);
            b.push(" ").op(0x47).push("y").op(0x1C).op(0x47).op(0x26);
        });
        a.op(0x4F);
    }
    // 0x17 drops the result of addListener, which would otherwise stay on the stack.
    a.push("l").op(0x1C).push(1.0).push("f").op(0x1C).push("addListener").op(0x52).op(0x17);
}

// trace(f.<method>(args...))
void callAndTrace(ActionAssembler& a, const std::string& method, const std::vector<PushValue>& args)
{
    // Pushed in reverse so that the first argument ends up nearest the top, where the call pops it
    // first.
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        a.push({*it});
    a.push(static_cast<double>(args.size())).push("f").op(0x1C).push(method).op(0x52).op(0x26);
}

// filter = {description: d, extension: e}; leaves [filter] in variable "types".
void typeList(ActionAssembler& a, const std::string& d, const std::string& e)
{
    // "types" stays at the bottom for the final 0x1D. 0x43 builds the object from two name and
    // value pairs, then 0x42 wraps it in an array of one.
    a.push("types").push("description").push(d).push("extension").push(e).push(2.0).op(0x43);
    a.push(1.0).op(0x42).op(0x1D);
}

// Listening to all of these makes an event that should not happen show up as an extra line in the
// exact comparisons.
const std::vector<std::string> kEvents = {"onSelect", "onCancel", "onOpen", "onProgress",
                                          "onComplete", "onIOError", "onHTTPError"};

}  // namespace

TEST(Avm1FileReference, WithoutANavigatorNoDialogOpensAndNothingLeaves)
{
    // A listener that asks again on every cancel must not keep the player busy.
    auto lines = run(nullptr, [](ActionAssembler& a) {
        make(a, "f", "FileReference");
        listen(a, kEvents);
        // Setting the member again replaces the handler that listen() installed on the same
        // object.
        a.push("l").op(0x1C).push("onCancel");
        a.defineFunction("", {}, [](ActionAssembler& b) {
            b.push("again").op(0x26);
            b.push(0.0).push("f").op(0x1C).push("browse").op(0x52).op(0x17);
        });
        a.op(0x4F);
        callAndTrace(a, "browse", {});
        callAndTrace(a, "download", {PushValue::str("http://example.com/a.txt")});
        a.push("f").op(0x1C).push("name").op(0x4E).op(0x26);
    });
    // The two calls return false and no name is known. There is no "again" line, so the replaced
    // onCancel handler never ran.
    EXPECT_EQ(lines, (std::vector<std::string>{"false", "false", "undefined"}));
}

TEST(Avm1FileReference, PickedFileIsKnownAfterSelectAndItsUploadReportsEachOutcome)
{
    struct Case {
        NavigatorTransfer answer;
        std::vector<std::string> events;
    };
    // An unreachable server ends the transfer without progress, while an HTTP error still reports
    // progress first. The 5 is the length of "hello", the picked file's content; answerBytes is
    // empty here.
    const std::vector<Case> cases = {
        {NavigatorTransfer::Done, {"onOpen a.txt undefined undefined", "onProgress a.txt 5 5",
                                   "onComplete a.txt undefined undefined"}},
        {NavigatorTransfer::Unreachable, {"onOpen a.txt undefined undefined", "onIOError a.txt undefined undefined"}},
        {NavigatorTransfer::HttpError, {"onOpen a.txt undefined undefined", "onProgress a.txt 5 5",
                                        "onHTTPError a.txt 500 undefined"}},
    };
    for (const Case& c : cases) {
        // A new navigator for each case, so the count of one request below holds per case.
        FakeNavigator nav;
        nav.files = {NavigatorFile{"a.txt", "hello"}};
        nav.answer = c.answer;
        auto lines = run(&nav, [](ActionAssembler& a) {
            make(a, "f", "FileReference");
            listen(a, kEvents);
            // Uploads once the file is picked.
            a.push("l").op(0x1C).push("onSelect");
            // This takes the place of the tracing onSelect from listen(), which is why no
            // "onSelect" line is expected.
            a.defineFunction("", {"file"}, [](ActionAssembler& b) {
                b.push("file").op(0x1C).push("size").op(0x4E).op(0x26);
                b.push("file").op(0x1C).push("type").op(0x4E).op(0x26);
                // Arguments go on last first: "up" is the second argument and becomes the form
                // field name checked in the body below, and the address is the first.
                b.push("up").push("http://example.com/up").push(2.0).push("file").op(0x1C).push("upload").op(0x52);
                b.op(0x26);
            });
            a.op(0x4F);
            typeList(a, "Text", "*.txt");
            a.push("types").op(0x1C);
            a.push(1.0).push("f").op(0x1C).push("browse").op(0x52).op(0x26);
        });
        // In order: browse's result, then the size, the type and upload's result from the onSelect
        // handler. The leading "true" shows that browse returns before the selection is delivered,
        // and the transfer's events follow after the handler.
        std::vector<std::string> expected = {"true", "5", ".txt", "true"};
        expected.insert(expected.end(), c.events.begin(), c.events.end());
        EXPECT_EQ(lines, expected);
        // An assertion that stops the test, because the next lines index the first element.
        ASSERT_EQ(nav.filtersSeen.size(), 1u);
        EXPECT_EQ(nav.filtersSeen[0].description, "Text");
        EXPECT_EQ(nav.filtersSeen[0].extensions, "*.txt");
        EXPECT_FALSE(nav.multipleSeen);
        ASSERT_EQ(nav.requests.size(), 1u);
        EXPECT_EQ(nav.requests[0].method, player::NavigatorMethod::Post);
        // Only the part before the boundary is compared, as the boundary's value is left to the
        // player.
        EXPECT_NE(nav.requests[0].mimeType.find("multipart/form-data; boundary="), std::string::npos);
        EXPECT_NE(nav.requests[0].body.find("name=\"up\"; filename=\"a.txt\""), std::string::npos);
        // The blank line ends the part's headers, so this checks that the file's bytes follow them
        // unchanged.
        EXPECT_NE(nav.requests[0].body.find("\r\n\r\nhello\r\n"), std::string::npos);
    }
}

TEST(Avm1FileReference, BadTypeListsAndAddressesAreRefusedAtOnce)
{
    // The navigator would accept every dialog, so a false result here comes from the arguments and
    // not from a cancel.
    FakeNavigator nav;
    auto lines = run(&nav, [](ActionAssembler& a) {
        make(a, "f", "FileReference");
        listen(a, kEvents);
        callAndTrace(a, "browse", {PushValue::str("*.txt")});
        // An element count of zero makes an empty array, which is refused like the plain string
        // before it.
        a.push("types").push(0.0).op(0x42).op(0x1D);
        a.push("types").op(0x1C).push(1.0).push("f").op(0x1C).push("browse").op(0x52).op(0x26);
        typeList(a, "", "*.txt");
        a.push("types").op(0x1C).push(1.0).push("f").op(0x1C).push("browse").op(0x52).op(0x26);
        typeList(a, "Text", "");
        a.push("types").op(0x1C).push(1.0).push("f").op(0x1C).push("browse").op(0x52).op(0x26);
        callAndTrace(a, "download", {});
        callAndTrace(a, "download", {PushValue::str("baddomain")});
        callAndTrace(a, "download", {PushValue::str("file:///etc/passwd")});
        callAndTrace(a, "upload", {PushValue::str("http://example.com/")});  // nothing picked yet
    });
    // Four browse calls, three downloads and one upload. The exact match also shows that a refused
    // call sends no event to the listener.
    EXPECT_EQ(lines, std::vector<std::string>(8, "false"));
    EXPECT_TRUE(nav.requests.empty());
}

TEST(Avm1FileReference, DownloadAsksWhereToSaveThenFetchesAndWritesTheFile)
{
    FakeNavigator nav;
    nav.answerBytes = "abc";
    auto lines = run(&nav, [](ActionAssembler& a) {
        make(a, "f", "FileReference");
        listen(a, kEvents);
        callAndTrace(a, "download", {PushValue::str("http://example.com/dir/file.bin")});
        callAndTrace(a, "download", {PushValue::str("http://example.com/again")});  // the dialog is still open
    });
    // Both return values come before onSelect, so the dialog's answer waits until the script is
    // done. Events carry the name chosen in the dialog, and 3 is the length of "abc".
    EXPECT_EQ(lines, (std::vector<std::string>{"true", "false", "onSelect saved-file.bin undefined undefined",
                                               "onOpen saved-file.bin undefined undefined",
                                               "onProgress saved-file.bin 3 3",
                                               "onComplete saved-file.bin undefined undefined"}));
    // The suggested name is the last path segment of the address, without "dir".
    EXPECT_EQ(nav.suggested, "file.bin");
    EXPECT_EQ(nav.written, "abc");
}

TEST(Avm1FileReference, ListBrowseHandsOutOneFileReferencePerPickedFile)
{
    FakeNavigator nav;
    // Contents of different length give sizes 1 and 2, so files in the wrong order would show.
    nav.files = {NavigatorFile{"one.txt", "1"}, NavigatorFile{"two.png", "22"}};
    auto lines = run(&nav, [](ActionAssembler& a) {
        make(a, "f", "FileReferenceList");
        // Before any selection the list is undefined, not an empty array.
        a.push("f").op(0x1C).push("fileList").op(0x4E).op(0x26);
        a.push({PushValue::str("l"), PushValue::num(0), PushValue::str("Object")}).op(0x40).op(0x1D);
        a.push("l").op(0x1C).push("onSelect");
        // The handler is written by hand because it receives the list object and has to read the
        // files out of its fileList.
        a.defineFunction("", {"list"}, [](ActionAssembler& b) {
            b.push("list").op(0x1C).push("fileList").op(0x4E).push("length").op(0x4E).op(0x26);
            // This loop runs while the script is assembled: it emits the same code twice, with the
            // index 0 and then 1 as a constant.
            for (double i : {0.0, 1.0}) {
                b.push("list").op(0x1C).push("fileList").op(0x4E).push(i).op(0x4E).push("name").op(0x4E);
                b.push(" ").op(0x47);
                b.push("list").op(0x1C).push("fileList").op(0x4E).push(i).op(0x4E).push("size").op(0x4E).op(0x47);
                b.op(0x26);
            }
        });
        a.op(0x4F);
        a.push("l").op(0x1C).push(1.0).push("f").op(0x1C).push("addListener").op(0x52).op(0x17);
        a.push(0.0).push("f").op(0x1C).push("browse").op(0x52).op(0x26);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"undefined", "true", "2", "one.txt 1", "two.png 2"}));
    // Browsing from a list asks for a dialog with multiple selection, whereas a single
    // FileReference asks for one without it.
    EXPECT_TRUE(nav.multipleSeen);
}
