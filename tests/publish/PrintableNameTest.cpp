// Packed names shown on a terminal: control bytes and bytes that are not
// UTF-8 are escaped, printable text is kept as it is.

#include "publish/PrintableName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Shown {
    const char* what;
    std::string name;
    std::string printed;
};

void PrintTo(const Shown& shown, std::ostream* os)
{
    *os << shown.what;
}

class PrintableNameCase : public ::testing::TestWithParam<Shown> { };

TEST_P(PrintableNameCase, IsOnePrintableLine)
{
    const std::string printed = publish::PrintableName(GetParam().name);
    EXPECT_EQ(printed, GetParam().printed);
    for (const char c : printed) {
        const unsigned char byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << GetParam().what;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintableNameCase,
    ::testing::Values(Shown { "PlainAscii", "movie 1.swf", "movie 1.swf" },
        Shown { "Utf8Text", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x98\x85 \xF0\x9F\x8E\xAC.jpg",
            "Gr\xC3\xBC\xC3\x9F" "e \xE2\x98\x85 \xF0\x9F\x8E\xAC.jpg" },
        Shown { "Escape", "red\x1B[31m.swf", "red\\x1B[31m.swf" },
        Shown { "NewlineAndCarriageReturn", "a\nb\rc", "a\\x0Ab\\x0Dc" },
        Shown { "BellTabAndNul", std::string("\x07\t\0z", 4), "\\x07\\x09\\x00z" },
        Shown { "Delete", "x\x7Fy", "x\\x7Fy" },
        Shown { "Backslash", "a\\x1B", "a\\\\x1B" },
        Shown { "C1ControlCharacter", "a\xC2\x9B" "2J", "a\\xC2\\x9B2J" },
        Shown { "FirstCharacterAfterC1", "\xC2\xA0|", "\xC2\xA0|" },
        Shown { "Latin1Byte", "caf\xE9.swf", "caf\\xE9.swf" },
        Shown { "LoneContinuation", "\x80" "a", "\\x80a" },
        Shown { "CutShortSequence", "\xE2\x98", "\\xE2\\x98" },
        Shown { "InvalidLeadBeforeValidText", "\xFF\xC3\xA9", "\\xFF\xC3\xA9" },
        Shown { "OverlongSlash", "\xC0\xAF", "\\xC0\\xAF" },
        Shown { "OverlongThreeBytes", "\xE0\x80\xAF", "\\xE0\\x80\\xAF" },
        Shown { "Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80" },
        Shown { "AboveUnicode", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80" },
        Shown { "LastCodePoint", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF" },
        Shown { "Empty", "", "" }),
    [](const ::testing::TestParamInfo<Shown>& info) { return std::string(info.param.what); });

} // namespace
