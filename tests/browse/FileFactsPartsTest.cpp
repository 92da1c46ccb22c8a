#include "browse/FileFacts.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct PartsCase {
    const char* path;
    const char* folder;
    const char* baseName;
    const char* extension;
};

void PrintTo(const PartsCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class FileFactsParts : public testing::TestWithParam<PartsCase> {};

TEST_P(FileFactsParts, SplitThePathAsThePathSplitterDoes)
{
    const PartsCase& c = GetParam();
    FileFacts facts;
    facts.path = c.path;
    EXPECT_EQ(facts.Drive(), "");
    EXPECT_EQ(facts.Folder(), c.folder);
    EXPECT_EQ(facts.BaseName(), c.baseName);
    EXPECT_EQ(facts.Extension(), c.extension);
    // The parts put back together give the path again.
    EXPECT_EQ(facts.Drive() + facts.Folder() + facts.BaseName() + facts.Extension(), c.path);
}

INSTANTIATE_TEST_SUITE_P(Paths, FileFactsParts,
    testing::Values(PartsCase { "/home/ann/movies/intro.swf", "/home/ann/movies/", "intro", ".swf" },
        PartsCase { "/m/clip.tar.swf", "/m/", "clip.tar", ".swf" },
        PartsCase { "/m/.hidden", "/m/", "", ".hidden" },
        PartsCase { "/m/noext", "/m/", "noext", "" },
        PartsCase { "/m/dotted.folder/file", "/m/dotted.folder/", "file", "" },
        PartsCase { "/m/trailing.", "/m/", "trailing", "." },
        PartsCase { "bare.swf", "", "bare", ".swf" },
        PartsCase { "/m/sub/", "/m/sub/", "", "" },
        PartsCase { "/", "/", "", "" },
        PartsCase { "", "", "", "" }));

}  // namespace
