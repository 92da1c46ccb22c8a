// The end of a stand-alone player file: movie, marker 56 34 12 FA, length.

#include "publish/PlayerTrailer.h"
#include "publish/ByteSource.h"
#include "tests/support/PublishTestFiles.h"

#include <gtest/gtest.h>

using namespace publishtest;

namespace {

Bytes MakePlayer(const Bytes& program, const Bytes& movie)
{
    Bytes out = program;
    Append(out, movie);
    std::uint8_t trailer[publish::kPlayerTrailerSize];
    publish::WritePlayerTrailer(static_cast<std::uint32_t>(movie.size()), trailer);
    out.insert(out.end(), trailer, trailer + sizeof trailer);
    return out;
}

publish::PlayerTrailerResult Read(const Bytes& bytes)
{
    publish::MemoryByteSource source(bytes);
    return publish::ReadPlayerTrailer(source);
}

} // namespace

TEST(PlayerTrailer, MovieOf1000BytesBehindTheProgram)
{
    const Bytes program = Pattern(4096, 1), movie = Pattern(1000, 2);
    const Bytes player = MakePlayer(program, movie);
    ASSERT_EQ(player.size(), 4096u + 1000u + 8u);
    EXPECT_EQ(
        Bytes(player.end() - 8, player.end()), Bytes({ 0x56, 0x34, 0x12, 0xFA, 0xE8, 0x03, 0x00, 0x00 }));
    const publish::PlayerTrailerResult read = Read(player);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.trailer.movieOffset, 4096u);
    EXPECT_EQ(read.trailer.movieLength, 1000u);
}

TEST(PlayerTrailer, EmptyMovieAndNoProgram)
{
    const Bytes empty = MakePlayer(Pattern(10, 1), {});
    EXPECT_EQ(Bytes(empty.end() - 8, empty.end()), Bytes({ 0x56, 0x34, 0x12, 0xFA, 0, 0, 0, 0 }));
    const publish::PlayerTrailerResult read = Read(empty);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.trailer.movieOffset, 10u);
    EXPECT_EQ(read.trailer.movieLength, 0u);

    const publish::PlayerTrailerResult bare = Read(MakePlayer({}, Pattern(5, 1)));
    ASSERT_TRUE(bare.ok);
    EXPECT_EQ(bare.trailer.movieOffset, 0u);
}

TEST(PlayerTrailer, DamagedTrailersAreRefusedWithAMessage)
{
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    Bytes tooLong = MakePlayer(Pattern(10, 1), Pattern(20, 2));
    tooLong[tooLong.size() - 4] = 31; // one more than the 30 bytes before the trailer
    Bytes huge = MakePlayer(Pattern(10, 1), Pattern(20, 2));
    std::fill(huge.end() - 4, huge.end(), 0xFF);
    Bytes noMarker = MakePlayer(Pattern(10, 1), Pattern(20, 2));
    noMarker[noMarker.size() - 8] = 0x57;
    const Case cases[] = {
        { "empty file", {}, "too short" },
        { "seven bytes", { 0x56, 0x34, 0x12, 0xFA, 0, 0, 0 }, "too short" },
        { "program without a movie", Pattern(100, 3), "marker" },
        { "marker damaged", noMarker, "marker" },
        { "length one past the start", tooLong, "movie length 31" },
        { "length of 4 GiB", huge, "movie length 4294967295" },
    };
    for (const Case& c : cases) {
        const publish::PlayerTrailerResult read = Read(c.bytes);
        EXPECT_FALSE(read.ok) << c.what;
        EXPECT_NE(read.error.find(c.message), std::string::npos) << c.what << ": " << read.error;
    }
    // A length that reaches exactly to the start of the file is a whole movie.
    Bytes exact = MakePlayer(Pattern(10, 1), Pattern(20, 2));
    exact[exact.size() - 4] = 30;
    const publish::PlayerTrailerResult read = Read(exact);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.trailer.movieOffset, 0u);
}
