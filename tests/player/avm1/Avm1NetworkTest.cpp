// Requests a movie makes of the outside world: pages (getURL), variables
// (loadVariables), sockets (XMLSocket) and the sandbox a movie reports. They go
// to the host's Navigator; without one the engine keeps to the movie's folder.

#include "player/display/Navigator.h"
#include "tests/support/ScriptTestSupport.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using player::NavigatorMethod;
using player::NavigatorRequest;
using player::NavigatorSocketEvent;
using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::SwfWriter;

namespace {

using scripttest::Script;
using Vars = std::vector<std::pair<std::string, std::string>>;

// Holds copies of what navigateToUrl was given, because the checks run after runFrames has
// returned and the movie is gone.
struct Navigation {
    std::string url, target;
    NavigatorMethod method;
    Vars vars;
};

// A peer that hands out one batch of events per look and keeps what it was sent.
struct FakeSocket : player::NavigatorSocket {
    std::vector<std::vector<NavigatorSocketEvent>> batches;
    // Both pointers lead into the FakeNavigator that made the socket. The socket itself is handed
    // away, so the test reads the outcome there. They must be set before send or close is called,
    // as neither checks for null, and the navigator has to outlive the socket.
    std::string* sent = nullptr;
    bool* closed = nullptr;
    size_t next = 0;
    void send(const std::string& b) override { *sent += b; }
    void close() override { *closed = true; }
    void poll(std::vector<NavigatorSocketEvent>& out) override
    {
        // When the batches run out, the caller's vector is left as it was, so later looks add no
        // events. How events are grouped into batches decides which of them the movie meets in one
        // look.
        if (next < batches.size())
            out = batches[next++];
    }
};

struct FakeNavigator : player::Navigator {
    std::vector<Navigation> navigations;
    std::vector<NavigatorRequest> requests;
    std::map<std::string, std::string> answers;  // by address
    std::vector<std::vector<NavigatorSocketEvent>> peer;
    std::string socketHost;
    // Starts at -1 so that a connection to port 0, which one test expects, differs from no
    // connection at all.
    int socketPort = -1;
    std::string sent;
    bool closedByMovie = false;

    void navigateToUrl(const std::string& url, const std::string& target, NavigatorMethod method,
                       const Vars& vars) override
    {
        navigations.push_back({url, target, method, vars});
    }
    bool fetch(const NavigatorRequest& r, std::string& out) override
    {
        // Recorded before the lookup, so a request with no prepared answer still counts. The GET
        // test relies on this: it sets no answer and checks just the address that was asked for.
        requests.push_back(r);
        auto it = answers.find(r.url);
        if (it == answers.end())
            return false;
        out = it->second;
        return true;
    }
    std::unique_ptr<player::NavigatorSocket> connectSocket(const std::string& host, int port) override
    {
        socketHost = host;
        socketPort = port;
        auto s = std::make_unique<FakeSocket>();
        // The script of events is copied, so a socket starts at its first batch, and nav.peer has
        // to be filled in before the movie runs. Connecting succeeds here whatever the host; what
        // the movie hears afterwards comes from the batches.
        s->batches = peer;
        s->sent = &sent;
        s->closed = &closedByMovie;
        return s;
    }
};

struct Host : scripttest::TraceLines {
    player::Navigator* nav = nullptr;
    player::Navigator* navigator() override { return nav; }
};

// A movie of one script per frame, run for all its frames; its trace lines.
std::vector<std::string> runFrames(player::Navigator* nav, const std::vector<Script>& frames,
                                   const std::string& folder = {}, int version = 8,
                                   const std::vector<uint8_t>* fileAttributes = nullptr, int extraFrames = 1)
{
    Host host;
    host.nav = nav;
    // The extra frames give answers and socket events time to arrive. One script with the default
    // gives 1 + 1 = 2 frames; the tests that need socket events ask for 3 extra, so 4.
    scripttest::playWith(host, scripttest::scriptFrames(version, frames, fileAttributes),
                         static_cast<int>(frames.size()) + extraFrames, folder);
    return host.lines;
}

// _root.a = "x y"; _root.b = "[1]"; (b is newer, so it comes first)
void setTwoVariables(ActionAssembler& a)
{
    a.push({PushValue::str("a"), PushValue::str("x y")}).op(0x1D);
    a.push({PushValue::str("b"), PushValue::str("[1]")}).op(0x1D);
}

// getURL2 / loadVariables with the address and window (or target path) given.
void getUrl2(ActionAssembler& a, const std::string& url, const std::string& window, uint8_t flags)
{
    // The low bits of the flags pick the method: 0 for none, 1 for GET, 2 for POST. Adding 0xC0
    // turns the page request into loadVariables, so 0xC2 is a load by POST, and the second string
    // then names the target clip.
    a.push({PushValue::str(url), PushValue::str(window)}).op(0x9A, {flags});
}

}  // namespace

TEST(Avm1Network, GetUrlOpensPagesOnlyThroughTheNavigatorWithBlankWindowsNormalized)
{
    // Any letter case of "blank", with or without the underscore, has to come out as "_blank".
    // "self" must not gain an underscore, and "blanket" catches a match on the beginning of the
    // word alone.
    const std::vector<std::pair<std::string, std::string>> windows = {
        {"_blank", "_blank"}, {"blank", "_blank"}, {"BLANK", "_blank"}, {"_BlAnK", "_blank"},
        {"_self", "_self"},   {"self", "self"},    {"blanket", "blanket"}, {"", ""},
    };
    FakeNavigator nav;
    runFrames(&nav, {[&](ActionAssembler& a) {
        for (const auto& w : windows)
            getUrl2(a, "https://example.com/" + w.first, w.first, 0);
    }});
    // An assertion rather than an expectation, since the loop below indexes navigations by the row
    // number. The script makes one request per row in table order, so entry i belongs to row i.
    ASSERT_EQ(nav.navigations.size(), windows.size());
    for (size_t i = 0; i < windows.size(); ++i) {
        EXPECT_EQ(nav.navigations[i].url, "https://example.com/" + windows[i].first);
        EXPECT_EQ(nav.navigations[i].target, windows[i].second) << windows[i].first;
        EXPECT_EQ(nav.navigations[i].method, NavigatorMethod::None);
        EXPECT_TRUE(nav.navigations[i].vars.empty());
    }
}

TEST(Avm1Network, GetUrlWithAMethodSendsTheTimelinesVariablesNewestFirst)
{
    FakeNavigator nav;
    runFrames(&nav, {[](ActionAssembler& a) {
        setTwoVariables(a);
        getUrl2(a, "https://example.com/form", "_self", 2);
    }});
    ASSERT_EQ(nav.navigations.size(), 1u);
    EXPECT_EQ(nav.navigations[0].method, NavigatorMethod::Post);
    // The navigator gets the raw values here. The escaped form, such as %5B1%5D for [1], belongs
    // to loadVariables, where the engine builds the text of the form itself.
    EXPECT_EQ(nav.navigations[0].vars, (Vars{{"b", "[1]"}, {"a", "x y"}}));
}

TEST(Avm1Network, LoadVariablesPostsAFormAndTheAnswerArrivesAfterTheFrame)
{
    FakeNavigator nav;
    // The line ending belongs to the test: n has to read as "2", without the trailing carriage
    // return and newline.
    nav.answers["vars.txt"] = "got=yes&n=2\r\n";
    auto lines = runFrames(&nav, {[](ActionAssembler& a) {
                                      setTwoVariables(a);
                                      getUrl2(a, "vars.txt", "_root", 0xC2);
                                      // Runs in the same script as the request, so it still sees
                                      // "undefined", although the fake navigator answers within
                                      // the call to fetch. The next frame's script is the first to
                                      // see "yes".
                                      a.traceVariable("got");
                                  },
                                  [](ActionAssembler& a) {
                                      a.traceVariable("got");
                                      a.traceVariable("n");
                                      // Three frames are played for two scripts. Without the stop
                                      // the movie could go back to its first frame, send a second
                                      // request and trace more lines.
                                      a.op(0x07);  // stop
                                  }});
    ASSERT_EQ(nav.requests.size(), 1u);
    EXPECT_EQ(nav.requests[0].url, "vars.txt");
    EXPECT_EQ(nav.requests[0].method, NavigatorMethod::Post);
    EXPECT_EQ(nav.requests[0].mimeType, "application/x-www-form-urlencoded");
    // The space becomes a plus sign and the brackets become percent codes. b leads because it was
    // set last.
    EXPECT_EQ(nav.requests[0].body, "b=%5B1%5D&a=x+y");
    EXPECT_EQ(lines, (std::vector<std::string>{"undefined", "yes", "2"}));
}

TEST(Avm1Network, LoadVariablesWithGetPutsTheFormInTheAddress)
{
    FakeNavigator nav;
    runFrames(&nav, {[](ActionAssembler& a) {
        setTwoVariables(a);
        getUrl2(a, "vars.txt?x=1", "_root", 0xC1);
    }});
    ASSERT_EQ(nav.requests.size(), 1u);
    // The address already has a query, so the form is joined on with "&" and not with a second
    // "?".
    EXPECT_EQ(nav.requests[0].url, "vars.txt?x=1&b=%5B1%5D&a=x+y");
    EXPECT_EQ(nav.requests[0].method, NavigatorMethod::Get);
}

TEST(Avm1Network, WithoutANavigatorOnlyPlainReadsOfTheMoviesFolderWork)
{
    scripttest::MovieFolder folder;
    folder.write("vars.txt", "got=local");
    // Shared by both movies below, so that their traces differ through the first frame's requests
    // alone. The stop keeps the frame from being traced again.
    auto frame2 = [](ActionAssembler& a) { a.traceVariable("got").op(0x07); };
    // A plain loadVariables reads the file next to the movie; pages open nowhere.
    auto plain = runFrames(nullptr, {[](ActionAssembler& a) {
                                         // With no navigator this request has no effect, and the
                                         // script must carry on to the load after it.
                                         getUrl2(a, "https://example.com/", "_blank", 0);
                                         getUrl2(a, "vars.txt", "_root", 0xC0);
                                     },
                                     frame2},
                           folder.path);
    EXPECT_EQ(plain, (std::vector<std::string>{"local"}));
    // A POST would send the movie's variables somewhere: refused; so is leaving the folder.
    auto posted = runFrames(nullptr, {[](ActionAssembler& a) {
                                          setTwoVariables(a);
                                          // This is the file the plain read above loaded with
                                          // 0xC0. Here the method alone, 2 in the low bits, makes
                                          // the engine turn it down, so "got" stays undefined.
                                          getUrl2(a, "vars.txt", "_root", 0xC2);
                                          getUrl2(a, "../vars.txt", "_root", 0xC0);
                                      },
                                      frame2},
                            folder.path);
    EXPECT_EQ(posted, (std::vector<std::string>{"undefined"}));
}

namespace {

// s = new XMLSocket(); handlers trace what they get; onData closes on "bye".
void socketScript(ActionAssembler& a, const std::vector<PushValue>& connectArgs)
{
    a.push({PushValue::str("s"), PushValue::num(0), PushValue::str("XMLSocket")}).op(0x40).op(0x1D);
    // Assigns a function to a member of s: the object, the name and the function are pushed in
    // that order before the store. An empty param gives a function without parameters, as onClose
    // needs. The handlers are in place before connect is called.
    auto handler = [&](const std::string& name, const std::string& param, const Script& body) {
        a.push("s").op(0x1C).push(name);
        a.defineFunction("", param.empty() ? std::vector<std::string>{} : std::vector<std::string>{param}, body);
        a.op(0x4F);
    };
    handler("onConnect", "ok", [](ActionAssembler& b) { b.push("connect ").push("ok").op(0x1C).op(0x47).op(0x26); });
    handler("onData", "d", [](ActionAssembler& b) {
        b.push("data ").push("d").op(0x1C).op(0x47).op(0x26);
        // The comparison is negated, so messages other than "bye" jump over the close.
        b.push("d").op(0x1C).push("bye").op(0x49).op(0x12).branchIfTrue("keep");
        b.push(0.0).push("this").op(0x1C).push("close").op(0x52).op(0x17);
        b.label("keep");
    });
    handler("onClose", "", [](ActionAssembler& b) { b.trace("closed"); });
    // Arguments go on the stack last one first, because a call takes its first argument from
    // nearest the top. For {"peer.example", 1024} the port is pushed, then the host, then the
    // count 2.
    for (auto it = connectArgs.rbegin(); it != connectArgs.rend(); ++it)
        a.push({*it});
    // The result of connect is traced, which gives the "true" or "false" that opens the expected
    // lines.
    a.push(static_cast<double>(connectArgs.size())).push("s").op(0x1C).push("connect").op(0x52).op(0x26);
    // Sent straight after connect, without waiting for onConnect. The call is also made when
    // connect has returned false, and there it must add no trace line.
    a.push({PushValue::str("hi"), PushValue::num(1), PushValue::str("s")}).op(0x1C).push("send").op(0x52).op(0x17);
}

NavigatorSocketEvent ev(NavigatorSocketEvent::Kind k, std::string data = {})
{
    return {k, std::move(data)};
}

}  // namespace

TEST(Avm1Network, XmlSocketDeliversAMessagePerZeroByteUntilTheMovieCloses)
{
    using K = NavigatorSocketEvent::Kind;
    FakeNavigator nav;
    // The lengths are given because a string built from a bare literal would end at its first zero
    // byte. "a" is complete in the first piece, and "b" waits for the "c" of the next piece to
    // make "bc". "bye" then closes the socket with "late" and the hang-up still in the same batch.
    nav.peer = {{ev(K::Connected)},
                {ev(K::Data, std::string("a\0b", 3)), ev(K::Data, std::string("c\0bye\0late\0", 11)), ev(K::Closed)}};
    auto lines = runFrames(&nav, {[](ActionAssembler& a) {
                               socketScript(a, {PushValue::str("peer.example"), PushValue::num(1024)});
                           }},
                           {}, 8, nullptr, 3);
    EXPECT_EQ(nav.socketHost, "peer.example");
    EXPECT_EQ(nav.socketPort, 1024);
    // send adds the zero byte that ends a message, so two letters leave as three bytes.
    EXPECT_EQ(nav.sent, std::string("hi\0", 3));
    EXPECT_TRUE(nav.closedByMovie);
    // Closed by its own script: no onClose, and nothing after "bye".
    EXPECT_EQ(lines, (std::vector<std::string>{"true", "connect true", "data a", "data bc", "data bye"}));
}

TEST(Avm1Network, XmlSocketHearsThePeerHangUpAndANullHostMeansLocalhost)
{
    using K = NavigatorSocketEvent::Kind;
    FakeNavigator nav;
    // "unfinished" has no zero byte after it when the peer hangs up, so it is dropped and not
    // passed to onData. "x" from the same batch still arrives before onClose.
    nav.peer = {{ev(K::Connected), ev(K::Data, std::string("x\0unfinished", 12)), ev(K::Closed)}};
    auto lines = runFrames(&nav, {[](ActionAssembler& a) { socketScript(a, {PushValue::null()}); }}, {}, 8, nullptr,
                           3);
    EXPECT_EQ(nav.socketHost, "localhost");
    // The script passes one argument, so the port is missing and the navigator is given 0.
    EXPECT_EQ(nav.socketPort, 0);
    // A hang-up by the peer must not lead the engine to call close on the socket.
    EXPECT_FALSE(nav.closedByMovie);
    EXPECT_EQ(lines, (std::vector<std::string>{"true", "connect true", "data x", "closed"}));
}

TEST(Avm1Network, XmlSocketCannotConnectWithoutANavigator)
{
    auto lines = runFrames(nullptr, {[](ActionAssembler& a) { socketScript(a, {PushValue::str("h"), PushValue::num(1)}); }});
    // Failure shows in the result of connect alone: onConnect is not called with false, and the
    // later send is silent.
    EXPECT_EQ(lines, (std::vector<std::string>{"false"}));
}

TEST(Avm1Network, SandboxTypeFollowsTheMoviesNetworkFlag)
{
    // The two sets of attributes differ in the lowest bit of the first byte, the network flag. A
    // movie given no attributes has to report the same sandbox as one with the flag cleared.
    const std::vector<uint8_t> local{0, 0, 0, 0}, network{1, 0, 0, 0};
    struct Case {
        const std::vector<uint8_t>* attributes;
        const char* expected;
    };
    for (const Case& c : {Case{nullptr, "localWithFile"}, Case{&local, "localWithFile"},
                          Case{&network, "localWithNetwork"}}) {
        auto lines = runFrames(nullptr, {[](ActionAssembler& a) {
                                   a.push("System").op(0x1C).push("security").op(0x4E).push("sandboxType").op(0x4E);
                                   a.op(0x26);
                               }},
                               {}, 8, c.attributes);
        EXPECT_EQ(lines, (std::vector<std::string>{c.expected}));
    }
}

TEST(Avm1Network, TheRootsBytesAreTheMoviesUncompressedLengthAndAnEmptyClipHasNone)
{
    SwfWriter w(8, {0, 2000, 0, 2000}, 12);
    ActionAssembler a;
    a.push({PushValue::num(0), PushValue::str("this")}).op(0x1C).push("getBytesTotal").op(0x52).op(0x26);
    a.push({PushValue::num(1), PushValue::str("e"), PushValue::num(2), PushValue::str("this")}).op(0x1C);
    a.push("createEmptyMovieClip").op(0x52);
    // The new clip is on top of the stack, but a method call wants the argument count beneath the
    // object. Pushing 0 and swapping puts them in that order without storing the clip in a
    // variable.
    a.push({PushValue::num(0)}).op(0x4D).push("getBytesLoaded").op(0x52).op(0x26);
    w.doAction(a.finish());
    w.showFrame();
    w.end();
    auto swf = w.finish();
    ASSERT_GE(swf.size(), 8u);
    // Bytes 4 to 7 of the header hold the file length, lowest byte first: 0x34, 0x12, 0, 0 would
    // mean 0x1234, or 4660. The top byte is widened first so that its shift cannot reach the sign
    // bit of an int.
    uint32_t declared = swf[4] | (swf[5] << 8) | (swf[6] << 16) | (static_cast<uint32_t>(swf[7]) << 24);
    Host host;
    player::Player p;
    p.setHost(&host);
    // Loading is enough to run the first frame's script, as the traces are checked with no further
    // call to the player. The host is declared before the player, so it is destroyed after it.
    ASSERT_TRUE(p.loadBytes(swf.data(), swf.size()));
    EXPECT_EQ(host.lines, (std::vector<std::string>{std::to_string(declared), "0"}));
}
