#include "player/swf/HeaderReader.h"
#include "tools/SwfWriter.h"
#include "viewer/SwfHeader.h"
#include "tests/support/FoundationSandbox.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

using Bytes = std::vector<uint8_t>;

// An uncompressed movie: header with `declared` length, the RECT bytes, rate
// and count, padded with zeros (or cut) to `size` bytes (default: declared).
Bytes movie(const Bytes& rect, Bytes rateAndCount, uint32_t declared = 0, int64_t size = -1, uint8_t version = 6)
{
    Bytes b;
    b.reserve(64);
    for (uint8_t byte : {uint8_t('F'), uint8_t('W'), uint8_t('S'), version, uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0)})
        b.push_back(byte);
    for (uint8_t byte : rect)
        b.push_back(byte);
    for (uint8_t byte : rateAndCount)
        b.push_back(byte);
    if (declared == 0)
        declared = static_cast<uint32_t>(std::max<size_t>(b.size(), 21));
    for (int i = 0; i < 4; ++i)
        b[4 + i] = static_cast<uint8_t>(declared >> (8 * i));
    b.resize(size < 0 ? declared : static_cast<size_t>(size), 0);
    return b;
}

// A RECT record as the writer packs it (fewest bits that hold the values).
Bytes rect(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax)
{
    swfwriter::BitWriter w;
    swfwriter::writeRect(w, {xMin, xMax, yMin, yMax});
    return w.data();
}

const Bytes kRect550x400 = {0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00};

class SwfHeaderTest : public sandbox::Sandbox {
protected:
    std::string save(const Bytes& bytes, const std::string& name = "movie.swf")
    {
        const std::string file = path("home/" + name).string();
        EXPECT_TRUE(swfwriter::writeFile(file, bytes));
        return file;
    }

    // A record whose facts hold recognisable earlier values.
    static void presetFacts(SwfHeader& h)
    {
        h.width = 11;
        h.height = 22;
        h.frameRate = 33;
        h.frameCount = 44;
        h.version = 55;
        h.fileLength = 66;
    }

    static void expectWorkingStateCleared(const SwfHeader& h)
    {
        EXPECT_EQ(h.data, nullptr);
        EXPECT_EQ(h.position, 0);
        EXPECT_EQ(h.dataLength, 0u);
        EXPECT_EQ(h.tagStart, 0);
        EXPECT_EQ(h.bitCount, 0);
        EXPECT_EQ(h.bitBuffer, 0u);
    }
};

TEST_F(SwfHeaderTest, ReadsTheSixFacts)
{
    struct Case {
        const char* what;
        Bytes rect;
        Bytes rateAndCount;
        int width, height, rate, count;
    } cases[] = {
        {"550 x 400", kRect550x400, {0x00, 0x0C, 0x2C, 0x01}, 550, 400, 12, 300},
        {"fraction ignored", kRect550x400, {0x80, 0x0C, 0xFF, 0xFF}, 550, 400, 12, 65535},
        {"negative Xmin", rect(-200, 11000, 0, 8000), {0x00, 0x18, 0x01, 0x00}, 560, 400, 24, 1},
        {"truncating division", rect(0, 39, -39, 0), {0x00, 0x01, 0x01, 0x00}, 1, 1, 1, 1},
        {"negative size", rect(400, 0, 0, -45), {0x00, 0x01, 0x01, 0x00}, -20, -2, 1, 1},
        {"Nbits 0", {0x00}, {0x00, 0x0C, 0x02, 0x00}, 0, 0, 12, 2},
        // Nbits 31, the widest RECT.
        {"widest RECT", rect(-(1 << 30), (1 << 30) - 1, 0, (1 << 30) - 1), {0x00, 0x01, 0x00, 0x00}, 107374182, 53687091, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SwfHeader h;
        ASSERT_TRUE(h.Read(save(movie(c.rect, c.rateAndCount, 100))));
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.height, c.height);
        EXPECT_EQ(h.frameRate, c.rate);
        EXPECT_EQ(h.frameCount, c.count);
        EXPECT_EQ(h.version, 6);
        EXPECT_EQ(h.fileLength, 100u);
        expectWorkingStateCleared(h);
    }
}

TEST_F(SwfHeaderTest, RateAndCountFollowTheRectAtTheirOffsets)
{
    // Nbits 15: the RECT takes file offsets 8 to 16, rate 17-18, count 19-20.
    Bytes b = movie(kRect550x400, {0x00, 0x0C, 0x2C, 0x01}, 21);
    EXPECT_EQ(b[18], 0x0C);
    EXPECT_EQ(b[19], 0x2C);
    // Nbits 0: the rate follows at offsets 9 and 10.
    Bytes zero = movie({0x00}, {0x00, 0x1E, 0x05, 0x00}, 21);
    EXPECT_EQ(zero[10], 0x1E);
    SwfHeader h;
    ASSERT_TRUE(h.Read(save(zero)));
    EXPECT_EQ(h.frameRate, 30);
    EXPECT_EQ(h.frameCount, 5);
}

TEST_F(SwfHeaderTest, DeclaredLengthRules)
{
    struct Case {
        const char* what;
        uint32_t declared;
        int64_t size;
        bool ok;
    } cases[] = {
        {"20 refused", 20, 20, false},
        {"21 present", 21, 21, true},
        {"21 declared, 20 present", 21, 20, false},
        {"1000 of 2000", 2000, 1000, false},
        {"3000 for 2000", 2000, 3000, true},
        {"exactly 2000", 2000, 2000, true},
        {"one byte short", 2000, 1999, false},
        {"a forged 4 GB length", 0xFFFFFFFFu, 64, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SwfHeader h;
        presetFacts(h);
        bool ok = h.Read(save(movie(kRect550x400, {0x00, 0x0C, 0x2C, 0x01}, c.declared, c.size)));
        EXPECT_EQ(ok, c.ok);
        // The version and the length are taken before the length is checked.
        EXPECT_EQ(h.version, 6);
        EXPECT_EQ(h.fileLength, c.declared);
        EXPECT_EQ(h.width, c.ok ? 550 : 11);
        EXPECT_EQ(h.frameCount, c.ok ? 300 : 44);
        expectWorkingStateCleared(h);
    }
}

TEST_F(SwfHeaderTest, FailuresBeforeTheSignatureChangeNoFact)
{
    swfwriter::SwfWriter writer(8, {0, 11000, 0, 8000}, 12);
    writer.showFrame();
    writer.end();
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"zlib movie", writer.finish(swfwriter::Compression::Zlib)},
        {"LZMA movie", writer.finish(swfwriter::Compression::Lzma)},
        {"empty file", {}},
        {"seven bytes", {'F', 'W', 'S', 6, 30, 0, 0}},
        {"lower-case signature", movie(kRect550x400, {0, 12, 1, 0}, 0, -1, 6)},
        {"text file", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
    };
    cases[4].bytes[0] = 'f';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SwfHeader h;
        presetFacts(h);
        EXPECT_FALSE(h.Read(save(c.bytes)));
        EXPECT_EQ(h.width, 11);
        EXPECT_EQ(h.height, 22);
        EXPECT_EQ(h.frameRate, 33);
        EXPECT_EQ(h.frameCount, 44);
        EXPECT_EQ(h.version, 55);
        EXPECT_EQ(h.fileLength, 66u);
        expectWorkingStateCleared(h);
    }
    SwfHeader h;
    presetFacts(h);
    EXPECT_FALSE(h.Read(path("home/missing.swf").string()));
    EXPECT_FALSE(h.Read(path("home").string()));  // a folder opens but reads nothing
    EXPECT_EQ(h.version, 55);
}

TEST_F(SwfHeaderTest, ShortMovieWithAWideRectFailsCleanly)
{
    // Nbits 31 needs 17 RECT bytes: 8 + 17 + 4 = 29 bytes of header, more than
    // declared lengths of 21 to 28 hold.
    const Bytes wide = rect(-(1 << 30), 0, 0, 0);
    ASSERT_EQ(wide.size(), 17u);
    for (uint32_t declared = 21; declared <= 28; ++declared) {
        SCOPED_TRACE(declared);
        Bytes b = movie(wide, {0, 12, 1, 0}, declared, 64);  // more bytes on disk than declared
        SwfHeader h;
        presetFacts(h);
        EXPECT_FALSE(h.Read(save(b)));
        EXPECT_EQ(h.version, 6);
        EXPECT_EQ(h.fileLength, declared);
        EXPECT_EQ(h.width, 11);
        EXPECT_EQ(h.frameRate, 33);
        expectWorkingStateCleared(h);
    }
    // The same RECT with room for it is read.
    SwfHeader h;
    EXPECT_TRUE(h.Read(save(movie(wide, {0, 12, 1, 0}, 29))));
    EXPECT_EQ(h.frameRate, 12);
    EXPECT_EQ(h.frameCount, 1);
    // A RECT that just fits 21 bytes (Nbits 16: 9 bytes).
    EXPECT_TRUE(h.Read(save(movie({0x80, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 7, 3, 0}, 21))));
    EXPECT_EQ(h.frameRate, 7);
    EXPECT_EQ(h.frameCount, 3);
    EXPECT_FALSE(h.Read(save(movie({0x88, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 7, 3, 0}, 21))));  // Nbits 17
}

TEST_F(SwfHeaderTest, ReadsAgainAndFromStreams)
{
    SwfHeader h;
    ASSERT_TRUE(h.Read(save(movie(kRect550x400, {0, 12, 0x2C, 1}, 50))));
    ASSERT_TRUE(h.Read(save(movie({0x00}, {0, 25, 1, 0}, 40, -1, 9), "second.swf")));
    EXPECT_EQ(h.width, 0);
    EXPECT_EQ(h.frameRate, 25);
    EXPECT_EQ(h.version, 9);

    // From memory (not a regular file: the rest of the length is read through).
    Bytes b = movie(kRect550x400, {0, 12, 0x2C, 1}, 5000, 5000);
    std::FILE* stream = ::fmemopen(b.data(), b.size(), "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(h.Read(stream));
    std::fclose(stream);
    EXPECT_EQ(h.width, 550);
    stream = ::fmemopen(b.data(), 4999, "rb");
    EXPECT_FALSE(h.Read(stream));
    std::fclose(stream);

    // A pipe named like a movie is refused by name at once (opening it would
    // wait for a writer); its bytes handed over as a stream are read through.
    const std::string fifo = path("home/pipe.swf").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(h.Read(fifo));
    pid_t child = ::fork();
    if (child == 0) {
        std::FILE* out = std::fopen(fifo.c_str(), "wb");
        std::fwrite(b.data(), 1, b.size(), out);
        std::fclose(out);
        ::_exit(0);
    }
    stream = std::fopen(fifo.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(h.Read(stream));
    std::fclose(stream);
    EXPECT_EQ(h.width, 550);
    ::waitpid(child, nullptr, 0);
}

TEST_F(SwfHeaderTest, BitReader)
{
    SwfHeader h;
    h.data.reset(new uint8_t[3]{0xB5, 0x0F, 0x80});
    h.dataLength = 3;
    h.position = 0;
    h.ResetBits();
    EXPECT_EQ(h.ReadBits(0), 0u);
    EXPECT_EQ(h.position, 0);  // nothing fetched for no bits
    EXPECT_EQ(h.ReadBits(1), 1u);
    EXPECT_EQ(h.ReadBits(3), 0x3u);   // 011
    EXPECT_EQ(h.ReadBits(8), 0x50u);  // 0101 0000
    EXPECT_EQ(h.position, 2);
    EXPECT_EQ(h.ReadSignedBits(4), -1);  // 1111
    EXPECT_EQ(h.ReadSignedBits(1), -1);
    EXPECT_EQ(h.ReadSignedBits(0), 0);
    // Past the end the reader gives zeros and touches nothing outside.
    EXPECT_EQ(h.ReadBits(31), 0u);
    h.position = 0;
    h.ResetBits();
    EXPECT_EQ(h.ReadSignedBits(8), static_cast<int32_t>(0xFFFFFFB5u));
    h.position = 1;
    h.ResetBits();
    EXPECT_EQ(h.ReadSignedBits(8), 0x0F);
}

// ---- the reader of every kind of movie ----

class HeaderReaderTest : public SwfHeaderTest { };

swfwriter::Bytes sampleMovie(swfwriter::Compression c, int frames = 300)
{
    swfwriter::SwfWriter writer(10, {-200, 11000, 0, 8000}, 12.5);
    writer.setBackground({255, 255, 255, 255});
    // Bytes that do not compress, so a compressed movie is long.
    swfwriter::Bytes noise(20000);
    uint32_t x = 12345;
    for (uint8_t& b : noise) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 24);
    }
    writer.tag(777, noise);
    for (int i = 0; i < frames; ++i)
        writer.showFrame();
    writer.end();
    return writer.finish(c);
}

TEST_F(HeaderReaderTest, SameFactsForEveryCompression)
{
    const uint32_t length = static_cast<uint32_t>(sampleMovie(swfwriter::Compression::None).size());
    for (auto c : {swfwriter::Compression::None, swfwriter::Compression::Zlib, swfwriter::Compression::Lzma}) {
        SCOPED_TRACE(static_cast<int>(c));
        const swfwriter::Bytes bytes = sampleMovie(c);
        player::HeaderFacts facts;
        ASSERT_TRUE(player::ReadHeaderFacts(bytes.data(), bytes.size(), facts));
        EXPECT_EQ(facts.width, 560);
        EXPECT_EQ(facts.height, 400);
        EXPECT_EQ(facts.frameRate, 12);
        EXPECT_DOUBLE_EQ(facts.frameRateExact, 12.5);
        EXPECT_EQ(facts.frameCount, 300);
        EXPECT_EQ(facts.version, 10);
        EXPECT_EQ(facts.fileLength, length);
        player::HeaderFacts fromFile;
        ASSERT_TRUE(player::ReadHeaderFactsFromFile(save(bytes), fromFile));
        EXPECT_EQ(fromFile.width, facts.width);
        EXPECT_EQ(fromFile.frameCount, facts.frameCount);
        EXPECT_EQ(fromFile.fileLength, facts.fileLength);
    }
}

TEST_F(HeaderReaderTest, AgreesWithSwfHeaderOnUncompressedMovies)
{
    SwfHeader h;
    const std::string file = save(movie(kRect550x400, {0x80, 0x0C, 0xFF, 0xFF}, 64));
    ASSERT_TRUE(h.Read(file));
    player::HeaderFacts facts;
    ASSERT_TRUE(player::ReadHeaderFactsFromFile(file, facts));
    EXPECT_EQ(facts.width, h.width);
    EXPECT_EQ(facts.height, h.height);
    EXPECT_EQ(facts.frameRate, h.frameRate);
    EXPECT_EQ(facts.frameCount, h.frameCount);
    EXPECT_EQ(facts.version, h.version);
    EXPECT_EQ(facts.fileLength, h.fileLength);
}

TEST_F(HeaderReaderTest, NeedsOnlyTheHeadOfACompressedMovie)
{
    // A long compressed movie cut after a few hundred bytes still gives its facts.
    const swfwriter::Bytes whole = sampleMovie(swfwriter::Compression::Zlib, 20000);
    ASSERT_GT(whole.size(), 400u);
    player::HeaderFacts facts;
    ASSERT_TRUE(player::ReadHeaderFacts(whole.data(), 200, facts));
    EXPECT_EQ(facts.frameCount, 20000);
    const swfwriter::Bytes lzma = sampleMovie(swfwriter::Compression::Lzma, 20000);
    ASSERT_TRUE(player::ReadHeaderFacts(lzma.data(), 200, facts));
    EXPECT_EQ(facts.frameCount, 20000);
}

TEST_F(HeaderReaderTest, BadInputLeavesTheFactsAlone)
{
    swfwriter::Bytes zlib = sampleMovie(swfwriter::Compression::Zlib);
    swfwriter::Bytes brokenZlib = zlib;
    for (size_t i = 8; i < brokenZlib.size(); ++i)
        brokenZlib[i] = 0xFF;
    swfwriter::Bytes lzma = sampleMovie(swfwriter::Compression::Lzma);
    swfwriter::Bytes badProps = lzma;
    badProps[12] = 0xFF;  // lc/lp/pb byte out of range
    const Bytes plain = movie(kRect550x400, {0, 12, 1, 0});
    struct Case {
        const char* what;
        swfwriter::Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"other signature", {'G', 'W', 'S', 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"uncompressed, cut in the RECT", Bytes(plain.begin(), plain.begin() + 14)},
        {"uncompressed, cut before the count", Bytes(plain.begin(), plain.begin() + 20)},
        {"zlib header only", swfwriter::Bytes(zlib.begin(), zlib.begin() + 8)},
        {"zlib cut early", swfwriter::Bytes(zlib.begin(), zlib.begin() + 11)},
        {"zlib damaged", brokenZlib},
        {"lzma cut in its properties", swfwriter::Bytes(lzma.begin(), lzma.begin() + 15)},
        {"lzma bad properties", badProps},
        {"lzma data missing", swfwriter::Bytes(lzma.begin(), lzma.begin() + 17)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player::HeaderFacts facts;
        facts.width = 1234;
        EXPECT_FALSE(player::ReadHeaderFacts(c.bytes.data(), c.bytes.size(), facts));
        EXPECT_EQ(facts.width, 1234);
        EXPECT_FALSE(player::ReadHeaderFactsFromFile(save(c.bytes), facts));
        EXPECT_EQ(facts.width, 1234);
    }
    player::HeaderFacts facts;
    EXPECT_FALSE(player::ReadHeaderFacts(nullptr, 0, facts));
    EXPECT_FALSE(player::ReadHeaderFactsFromFile(path("home/none.swf").string(), facts));
    EXPECT_FALSE(player::ReadHeaderFactsFromFile(path("home").string(), facts));
}

TEST_F(HeaderReaderTest, LzmaMovieAskingForAHugeDictionaryIsStillRead)
{
    swfwriter::Bytes lzma = sampleMovie(swfwriter::Compression::Lzma);
    // Dictionary size (bytes 13 to 16) set to 4 GB - 1: the header needs none of it.
    for (int i = 13; i < 17; ++i)
        lzma[static_cast<size_t>(i)] = 0xFF;
    player::HeaderFacts facts;
    ASSERT_TRUE(player::ReadHeaderFacts(lzma.data(), lzma.size(), facts));
    EXPECT_EQ(facts.frameCount, 300);
}

}  // namespace
