// The ID3v2 reader behind Sound.id3: text frames and comments in file order,
// the four text encodings, and damaged tags.

#include "player/swf/Id3Tag.h"

#include <gtest/gtest.h>

#include <string>

using player::Id3Tag;

namespace {

std::string be32(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string syncSafe(uint32_t v)
{
    return {char((v >> 21) & 0x7f), char((v >> 14) & 0x7f), char((v >> 7) & 0x7f), char(v & 0x7f)};
}

std::string frame(const std::string& id, const std::string& body, int version)
{
    return id + (version == 4 ? syncSafe(uint32_t(body.size())) : be32(uint32_t(body.size()))) + std::string(2, '\0') +
           body;
}

std::string tag(const std::string& frames, int version)
{
    return std::string("ID3") + char(version) + std::string(2, '\0') + syncSafe(uint32_t(frames.size() + 16)) + frames +
           std::string(16, '\0');  // padding
}

Id3Tag::Frames read(const std::string& s)
{
    return Id3Tag::read(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

}  // namespace

TEST(Id3Tag, ReadsTextFramesAndCommentsInEveryEncoding)
{
    for (int version : {3, 4}) {
        std::string f;
        f += frame("TIT2", std::string("\0Caf\xe9", 5), version);                           // ISO-8859-1
        f += frame("TPE1", std::string("\x01\xff\xfeO\0k\0\0\0", 9), version);                // UTF-16, BOM
        f += frame("TALB", std::string("\x02\0A\xd8\x3d\xde\x00", 7), version);              // UTF-16BE, a pair
        f += frame("TCON", std::string("\x03R\xc3\xa9", 4), version);                        // UTF-8
        f += frame("WOAR", "http://example.com", version);                                 // not text: left out
        f += frame("COMM", std::string("\0engdesc\0Nice", 13), version);
        EXPECT_EQ(read(tag(f, version)), (Id3Tag::Frames{{"TIT2", "Caf\xc3\xa9"},
                                                         {"TPE1", "Ok"},
                                                         {"TALB", "A\xf0\x9f\x98\x80"},
                                                         {"TCON", "R\xc3\xa9"},
                                                         {"COMM", "Nice"}}))
            << "version " << version;
    }
}

TEST(Id3Tag, DamagedOrMissingTagsGiveWhatCouldBeRead)
{
    const std::string good = frame("TIT2", std::string("\0Song", 5), 3);
    const std::string full = tag(good + frame("TPE1", std::string("\0Artist", 7), 3), 3);
    // Cut inside the second frame: the first stays.
    EXPECT_EQ(read(full.substr(0, 10 + good.size() + 12)), (Id3Tag::Frames{{"TIT2", "Song"}}));
    // A frame claiming more than the tag holds ends the reading.
    EXPECT_EQ(read(tag(good + "TPE1" + be32(0x7fffffff) + std::string(2, '\0') + "x", 3)),
              (Id3Tag::Frames{{"TIT2", "Song"}}));
    // No tag, an unknown version, nothing at all.
    EXPECT_TRUE(read(std::string("\xff\xfb\x90\x00", 4)).empty());
    EXPECT_TRUE(read("ID3\x02" + std::string(20, '\0')).empty());
    EXPECT_TRUE(Id3Tag::read(nullptr, 0).empty());
    // Text cut in the middle of a UTF-16 character.
    EXPECT_EQ(Id3Tag::text(1, reinterpret_cast<const uint8_t*>("\xff\xfeO\0k"), 5), "O");
}
