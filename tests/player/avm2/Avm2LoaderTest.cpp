// Loading in the ActionScript 3 engine: classes linked to embedded data,
// Loader.loadBytes and its events in the Flash Player's order, the bytes a
// LoaderInfo holds, and what a load from an address shows of it.

#include "tests/support/As3TestScript.h"

#include <gtest/gtest.h>

namespace {

swfwriter::As3MovieOptions documentClass(swfwriter::Compression c = swfwriter::Compression::None,
                                         const std::string& name = "Main")
{
    swfwriter::As3MovieOptions o;
    o.documentClass = true;
    o.compression = c;
    o.className = name;
    return o;
}

// The document class of the movies the tests load.
swfwriter::As3MovieOptions childClass() { return documentClass(swfwriter::Compression::None, "Child"); }

// A class Blob extending ByteArray, for linking to embedded data.
void defineBlob(swfwriter::AbcAssembler& abc)
{
    swfwriter::As3MovieOptions o;
    o.className = "Blob";
    o.baseChain = { "Object", "flash.utils::ByteArray" };
    swfwriter::addDocumentClass(abc, nullptr, o);
}

swfwriter::Bytes bytesOf(const std::string& s) { return swfwriter::Bytes(s.begin(), s.end()); }

std::string traceText(const std::string& text) { return "findpropstrict trace\npushstring \"" + text + "\"\ncallpropvoid trace, 1\n"; }

std::string listen(const std::string& type, const std::string& fn)
{
    return "getlex ldr\ngetproperty contentLoaderInfo\npushstring \"" + type + "\"\nnewfunction {fn:" + fn
        + "}\ncallpropvoid addEventListener, 2\n";
}

// Makes a Loader `ldr` on the display list of the document.
const std::string kMakeLoader = R"(findproperty ldr
findpropstrict flash.display::Loader
constructprop flash.display::Loader, 0
setproperty ldr
getlocal0
getlex ldr
callpropvoid addChild, 1
)";

// Listeners that trace an event's type (and a progress event's numbers).
void addTracingListeners(as3test::Script& s)
{
    s.fn("progress", R"(findpropstrict trace
pushstring "progress "
getlocal1
getproperty bytesLoaded
add
pushstring "/"
add
getlocal1
getproperty bytesTotal
add
callpropvoid trace, 1)")
        .fn("event", R"(findpropstrict trace
getlocal1
getproperty type
callpropvoid trace, 1)")
        .fn("ioError", R"(findpropstrict trace
getlocal1
getproperty text
callpropvoid trace, 1)");
}

std::string loadBlobBody()
{
    return kMakeLoader + listen("progress", "progress") + listen("init", "event") + listen("complete", "event")
        + listen("ioError", "ioError")
        + "getlex ldr\nfindpropstrict Blob\nconstructprop Blob, 0\ncallpropvoid loadBytes, 1\n" + traceText("after loadBytes");
}

}  // namespace

TEST(Avm2Loader, ClassesLinkedToEmbeddedDataStartWithItsBytes)
{
    as3test::Script s;
    s.define(defineBlob).binaryData(5, bytesOf("hello")).symbol(5, "Blob");
    std::string body = R"(findpropstrict trace
findpropstrict Blob
constructprop Blob, 0
getproperty length
callpropvoid trace, 1
findpropstrict trace
findpropstrict Blob
constructprop Blob, 0
pushbyte 3
callproperty readUTFBytes, 1
callpropvoid trace, 1
findpropstrict trace
findpropstrict flash.utils::ByteArray
constructprop flash.utils::ByteArray, 0
getproperty length
callpropvoid trace, 1
)";
    std::vector<std::string> want = { "5", "hel", "0" };
    EXPECT_EQ(s.run(body, 1, documentClass()), want);
}

TEST(Avm2Loader, LoadBytesTellsProgressAtOnceAndFinishesWithTheNextFrame)
{
    as3test::Script child;
    const swfwriter::Bytes childMovie = child.movie(traceText("child constructed"), childClass());
    struct Case {
        swfwriter::Bytes data;
        int frames;
        std::vector<std::string> want;
    };
    const std::string total = std::to_string(childMovie.size());
    const std::vector<Case> cases = {
        // A movie: its constructor runs at the next frame, init and complete as that frame ends.
        { childMovie, 1, { "progress 0/" + total, "progress " + total + "/" + total, "after loadBytes" } },
        { childMovie, 2,
            { "progress 0/" + total, "progress " + total + "/" + total, "after loadBytes", "child constructed", "init",
                "complete" } },
        // Bytes of no known kind fail at once.
        { bytesOf("neither movie nor picture"), 2,
            { "progress 0/25", "progress 25/25", "Error #2124: Loaded file is an unknown type.", "after loadBytes" } },
        // Too few bytes to tell a kind by: the load never ends.
        { bytesOf("abc"), 2, { "progress 0/3", "progress 3/3", "after loadBytes" } },
    };
    for (const Case& c : cases) {
        as3test::Script s;
        addTracingListeners(s);
        s.define(defineBlob).binaryData(7, c.data).symbol(7, "Blob");
        EXPECT_EQ(s.run(loadBlobBody(), c.frames, documentClass()), c.want) << c.frames << " frames, " << c.data.size();
    }
}

TEST(Avm2Loader, LoaderInfoBytesHoldTheMovieUncompressed)
{
    as3test::Script s;
    std::string body = R"(findpropstrict trace
getlocal0
getproperty loaderInfo
getproperty bytes
getproperty length
callpropvoid trace, 1
findpropstrict trace
getlocal0
getproperty loaderInfo
getproperty bytes
callproperty readUnsignedByte, 0
callpropvoid trace, 1
)";
    const swfwriter::Bytes movie = s.movie(body, documentClass(swfwriter::Compression::Zlib));
    ASSERT_GT(movie.size(), 8u);
    const uint32_t declared = movie[4] | (movie[5] << 8) | (movie[6] << 16) | (uint32_t(movie[7]) << 24);
    scripttest::MovieFolder folder;
    folder.write("main.swf", movie);
    scripttest::TraceLines host;
    player::Player p;
    p.setHost(&host);
    ASSERT_TRUE(p.load(folder.path + "/main.swf"));
    std::vector<std::string> want = { std::to_string(declared), "70" };  // 'F': an uncompressed file
    EXPECT_EQ(host.lines, want);
}

TEST(Avm2Loader, LoadedMoviesShowTheirAddressAndQueryAndConstructBeforeJoiningTheLoader)
{
    as3test::Script child;
    const swfwriter::Bytes childMovie = child.movie(R"(findpropstrict trace
pushstring "child parent "
getlocal0
getproperty parent
add
callpropvoid trace, 1
)",
        childClass());
    scripttest::MovieFolder folder;
    folder.write("child.swf", childMovie);
    as3test::Script s;
    s.fn("complete", R"(findpropstrict trace
getlex ldr
getproperty contentLoaderInfo
getproperty url
callpropvoid trace, 1
findpropstrict trace
getlex ldr
getproperty contentLoaderInfo
getproperty parameters
getproperty a
callpropvoid trace, 1
findpropstrict trace
getlex ldr
getproperty content
getproperty parent
callpropvoid trace, 1)");
    std::string body = kMakeLoader + listen("complete", "complete") + R"(getlex ldr
findpropstrict flash.net::URLRequest
pushstring "./child.swf?a=1"
constructprop flash.net::URLRequest, 1
callpropvoid load, 1
)";
    scripttest::TraceLines host;
    const swfwriter::Bytes movie = s.movie(body, documentClass());
    folder.write("main.swf", movie);
    player::Player p;
    p.setHost(&host);
    ASSERT_TRUE(p.load(folder.path + "/main.swf"));
    p.stepFrame();
    ASSERT_EQ(host.lines.size(), 4u) << (host.lines.empty() ? "" : host.lines[0]);
    EXPECT_EQ(host.lines[0], "child parent null");
    EXPECT_EQ(host.lines[1].substr(0, 8), "file:///");
    EXPECT_EQ(host.lines[1].substr(host.lines[1].size() - 14), "/child.swf?a=1");
    EXPECT_EQ(host.lines[1].find("/./"), std::string::npos);
    EXPECT_EQ(host.lines[2], "1");
    EXPECT_EQ(host.lines[3], "[object Loader]");
}

TEST(Avm2Loader, FailedLoadsNameTheAddressResolvedAgainstTheMovie)
{
    struct Case {
        std::string url, shown;
    };
    const std::vector<Case> cases = {
        { "missing.swf", "file:///missing.swf" },
        { "a/b/../../missing.swf?x=1", "file:///missing.swf?x=1" },
        { "./a/./missing.swf", "file:///a/missing.swf" },
        { "/top.swf", "file:///top.swf" },
        { "http://example.invalid/x.swf", "http://example.invalid/x.swf" },
    };
    for (const Case& c : cases) {
        as3test::Script s;
        addTracingListeners(s);
        std::string body = kMakeLoader + listen("ioError", "ioError") + "getlex ldr\nfindpropstrict flash.net::URLRequest\npushstring \""
            + c.url + "\"\nconstructprop flash.net::URLRequest, 1\ncallpropvoid load, 1\n";
        scripttest::MovieFolder folder;
        folder.write("main.swf", s.movie(body, documentClass()));
        scripttest::TraceLines host;
        player::Player p;
        p.setHost(&host);
        ASSERT_TRUE(p.load(folder.path + "/main.swf"));
        p.stepFrame();
        std::vector<std::string> want = { "Error #2035: URL Not Found. URL: " + c.shown };
        EXPECT_EQ(host.lines, want) << c.url;
    }
}

TEST(Avm2Loader, AnUnloadedLoaderInfoHasNoDomainAndNoSandboxAnswers)
{
    as3test::Script s;
    std::string body = kMakeLoader + R"(findpropstrict trace
getlex ldr
getproperty contentLoaderInfo
getproperty applicationDomain
callpropvoid trace, 1
findpropstrict trace
getlocal0
getproperty loaderInfo
getproperty applicationDomain
callpropvoid trace, 1
findpropstrict trace
getlex ldr
getproperty contentLoaderInfo
getproperty sameDomain
callpropvoid trace, 1
)";
    std::vector<std::string> lines = s.run(body, 1, documentClass());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "null");
    EXPECT_EQ(lines[1], "[object ApplicationDomain]");
    EXPECT_NE(lines[2].find("Error #2099"), std::string::npos) << lines[2];
}

TEST(Avm2Loader, AMovieWhoseConstructorThrowsNeverTellsInitOrComplete)
{
    as3test::Script child;
    const swfwriter::Bytes childMovie = child.movie(R"(findpropstrict Error
pushstring "broken"
constructprop Error, 1
throw
)",
        childClass());
    as3test::Script s;
    addTracingListeners(s);
    s.define(defineBlob).binaryData(7, childMovie).symbol(7, "Blob");
    std::vector<std::string> lines = s.run(loadBlobBody(), 3, documentClass());
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2], "after loadBytes");
    EXPECT_NE(lines[3].find("Error: broken"), std::string::npos) << lines[3];
    for (const std::string& l : lines) {
        EXPECT_NE(l, "init");
        EXPECT_NE(l, "complete");
    }
}

TEST(Avm2Loader, TheStageHasALoaderInfoOfItsOwnThatHearsNoInit)
{
    as3test::Script s;
    s.fn("rootInit", traceText("root init")).fn("stageInit", traceText("stage init"));
    std::string body = R"(getlocal0
getproperty loaderInfo
pushstring "init"
newfunction {fn:rootInit}
callpropvoid addEventListener, 2
getlocal0
getproperty stage
getproperty loaderInfo
pushstring "init"
newfunction {fn:stageInit}
callpropvoid addEventListener, 2
findpropstrict trace
getlocal0
getproperty stage
getproperty loaderInfo
getlocal0
getproperty loaderInfo
strictequals
callpropvoid trace, 1
findpropstrict trace
getlocal0
getproperty stage
getproperty loaderInfo
getproperty url
getlocal0
getproperty loaderInfo
getproperty url
equals
callpropvoid trace, 1
)";
    std::vector<std::string> want = { "false", "true", "root init" };
    EXPECT_EQ(s.run(body, 2, documentClass()), want);
}

TEST(Avm2Loader, AFileArrivesAsItsFrameEndsAndAMissingOneFailsAtTheNext)
{
    as3test::Script child;
    scripttest::MovieFolder folder;
    folder.write("child.swf", child.movie(traceText("child constructed"), childClass()));
    struct Case {
        std::string url;
        int frames;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        { "child.swf", 1, { "after load", "child constructed", "init", "complete" } },
        { "missing.swf", 1, { "after load" } },
        { "missing.swf", 2, { "after load", "Error #2035: URL Not Found. URL: file:///missing.swf" } },
    };
    for (const Case& c : cases) {
        as3test::Script s;
        addTracingListeners(s);
        std::string body = kMakeLoader + listen("init", "event") + listen("complete", "event") + listen("ioError", "ioError")
            + "getlex ldr\nfindpropstrict flash.net::URLRequest\npushstring \"" + c.url
            + "\"\nconstructprop flash.net::URLRequest, 1\ncallpropvoid load, 1\n" + traceText("after load");
        folder.write("main.swf", s.movie(body, documentClass()));
        scripttest::TraceLines host;
        player::Player p;
        p.setHost(&host);
        ASSERT_TRUE(p.load(folder.path + "/main.swf"));
        for (int i = 1; i < c.frames; ++i)
            p.stepFrame();
        EXPECT_EQ(host.lines, c.want) << c.url << " " << c.frames;
    }
}

TEST(Avm2Loader, TheCurrentSecurityDomainIsOneObject)
{
    as3test::Script s;
    std::string body = R"(findpropstrict trace
getlex flash.system::SecurityDomain
getproperty currentDomain
callpropvoid trace, 1
findpropstrict trace
getlex flash.system::SecurityDomain
getproperty currentDomain
getlex flash.system::SecurityDomain
getproperty currentDomain
strictequals
callpropvoid trace, 1
)";
    std::vector<std::string> want = { "[object SecurityDomain]", "true" };
    EXPECT_EQ(s.run(body), want);
}

TEST(Avm2Loader, UrlStreamsHandOverTheirBytesAsTheFrameEnds)
{
    scripttest::MovieFolder folder;
    folder.write("data.txt", std::string("stream text"));
    struct Case {
        std::string url;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        { "data.txt", { "after load 0", "open 0", "progress 11", "complete 11", "stream text" } },
        { "none.txt", { "after load 0", "Error #2032: Stream Error. URL: none.txt" } },
    };
    for (const Case& c : cases) {
        as3test::Script s;
        const std::string available = "getlex st\ngetproperty bytesAvailable\nadd\ncallpropvoid trace, 1";
        s.fn("event", "findpropstrict trace\ngetlocal1\ngetproperty type\npushstring \" \"\nadd\n" + available)
            .fn("complete", "findpropstrict trace\ngetlocal1\ngetproperty type\npushstring \" \"\nadd\n" + available
                    + "\nfindpropstrict trace\ngetlex st\ngetlex st\ngetproperty bytesAvailable\ncallproperty readUTFBytes, 1\n"
                      "callpropvoid trace, 1")
            .fn("ioError", "findpropstrict trace\ngetlocal1\ngetproperty text\ncallpropvoid trace, 1");
        std::string body = "findproperty st\nfindpropstrict flash.net::URLStream\nconstructprop flash.net::URLStream, 0\nsetproperty st\n";
        for (const auto& [type, fn] : std::vector<std::pair<std::string, std::string>> {
                 { "open", "event" }, { "progress", "event" }, { "complete", "complete" }, { "ioError", "ioError" } })
            body += "getlex st\npushstring \"" + type + "\"\nnewfunction {fn:" + fn + "}\ncallpropvoid addEventListener, 2\n";
        body += "getlex st\nfindpropstrict flash.net::URLRequest\npushstring \"" + c.url
            + "\"\nconstructprop flash.net::URLRequest, 1\ncallpropvoid load, 1\n"
              "findpropstrict trace\npushstring \"after load \"\n" + available + "\n";
        folder.write("main.swf", s.movie(body, documentClass()));
        scripttest::TraceLines host;
        player::Player p;
        p.setHost(&host);
        ASSERT_TRUE(p.load(folder.path + "/main.swf"));
        EXPECT_EQ(host.lines, c.want) << c.url;
    }
}
