// The embedded files: every one found by its type and id with its exact
// bytes, each a valid file of its kind, and the operations that write them out.

#include "resources/EmbeddedFiles.h"
#include "resources/ExtractResource.h"
#include "resources/ResourceIds.h"
#include "resources/TemplateText.h"
#include "tests/support/PublishTestFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <jpeglib.h>
#include <string>
#include <vector>

using namespace publishtest;
namespace fs = std::filesystem;

namespace {

Bytes Embedded(const char* type, std::uint16_t id)
{
    auto found = resources::FindEmbeddedFile(type, id);
    if (!found)
        return {};
    return Bytes(found->begin(), found->end());
}

std::vector<std::string> SplitCrLf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 2;
    }
}

std::uint32_t Le32(const Bytes& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t Le16(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

struct Tag {
    int code;
    Bytes body;
};

// Walks an uncompressed movie: header facts and its tags.
struct Movie {
    int version = 0;
    std::uint32_t declaredLength = 0;
    int frameCount = 0;
    std::vector<Tag> tags;
    bool ok = false;
};

std::size_t RectBytes(const Bytes& b, std::size_t at)
{
    return (5 + 4 * (b[at] >> 3) + 7) / 8;
}

Movie ParseMovie(const Bytes& b)
{
    Movie m;
    if (b.size() < 12 || std::memcmp(b.data(), "FWS", 3) != 0)
        return m;
    m.version = b[3];
    m.declaredLength = Le32(b, 4);
    std::size_t at = 8 + RectBytes(b, 8);
    m.frameCount = Le16(b, at + 2);
    at += 4;
    while (at + 2 <= b.size()) {
        const std::uint16_t head = Le16(b, at);
        at += 2;
        std::size_t length = head & 0x3F;
        if (length == 0x3F) {
            if (at + 4 > b.size())
                return m;
            length = Le32(b, at);
            at += 4;
        }
        if (at + length > b.size())
            return m;
        m.tags.push_back({ head >> 6,
            Bytes(b.begin() + static_cast<std::ptrdiff_t>(at),
                b.begin() + static_cast<std::ptrdiff_t>(at + length)) });
        at += length;
        if ((head >> 6) == 0) {
            m.ok = at == b.size();
            return m;
        }
    }
    return m;
}

// Fill style types of a DefineShape, DefineShape2 or DefineShape3 body.
std::vector<int> FillTypes(const Bytes& body)
{
    std::size_t at = 2;
    at += RectBytes(body, at);
    std::size_t count = body[at++];
    if (count == 0xFF) {
        count = Le16(body, at);
        at += 2;
    }
    std::vector<int> types;
    if (count > 0)
        types.push_back(body[at]); // the first style is enough to tell its kind
    return types;
}

} // namespace

// ---- lookup ------------------------------------------------------------------

struct EmbeddedCase {
    const char* type;
    std::uint16_t id;
    const char* file; // the file it was made from: "src:" in the sources, else in the build
};

void PrintTo(const EmbeddedCase& c, std::ostream* os)
{
    *os << c.type << " " << c.id;
}

class EmbeddedFileTest : public ::testing::TestWithParam<EmbeddedCase> { };

std::string CaseName(const ::testing::TestParamInfo<EmbeddedCase>& info)
{
    std::string name = std::string(info.param.type[0] == '#' ? "Type" : "") + info.param.type + "_"
        + std::to_string(info.param.id);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

TEST_P(EmbeddedFileTest, LookupGivesTheFileBytesAndCountExactly)
{
    const EmbeddedCase& c = GetParam();
    const std::string file = c.file;
    const std::string path = file.rfind("src:", 0) == 0
        ? std::string(KELVANE_SOURCE_ROOT "/resources/files/") + file.substr(4)
        : std::string(KELVANE_EMBEDDED_DIR "/") + file;
    const Bytes expected = ReadBytes(path);
    ASSERT_FALSE(expected.empty()) << path;
    auto found = resources::FindEmbeddedFile(c.type, c.id);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->size(), expected.size());
    EXPECT_EQ(Bytes(found->begin(), found->end()), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryEmbeddedFile, EmbeddedFileTest,
    ::testing::Values(EmbeddedCase { "EXE", 169, "kelvane-player" },
        EmbeddedCase { "EXE", 170, "kelvane-sfx" }, EmbeddedCase { "EXE", 174, "Autorun.ico" },
        EmbeddedCase { "EXE", 176, "Preview.jpg" }, EmbeddedCase { "PREVIEW_SWF", 131, "PreviewMovie.swf" },
        EmbeddedCase { "#23", 157, "src:PageTemplate.htm" },
        EmbeddedCase { "#23", 172, "src:AutorunTemplate.inf" },
        EmbeddedCase { "#23", 206, "src:DemoPage.htm" }, EmbeddedCase { "#14", 171, "Kelvane.ico" }),
    CaseName);

TEST(EmbeddedFiles, FixedSizes)
{
    EXPECT_EQ(Embedded(resources::kTypeHtml, 157).size(), 838u);
    EXPECT_EQ(Embedded(resources::kTypeHtml, 172).size(), 44u);
    EXPECT_EQ(Embedded(resources::kTypeHtml, 206).size(), 1066u);
    EXPECT_EQ(Embedded(resources::kTypeExe, 174).size(), 2238u);
}

TEST(EmbeddedFiles, TypeAndIdMustBothMatch)
{
    EXPECT_FALSE(resources::FindEmbeddedFile("EXE", 157)); // an HTML id under another type
    EXPECT_FALSE(resources::FindEmbeddedFile("#23", 169));
    EXPECT_FALSE(resources::FindEmbeddedFile("EXE", 175));
    EXPECT_FALSE(resources::FindEmbeddedFile("PREVIEW", 131));
    EXPECT_FALSE(resources::FindEmbeddedFile("", 131));
    // Named types are matched as the resource functions match them, without regard to case.
    EXPECT_TRUE(resources::FindEmbeddedFile("exe", 169));
    EXPECT_TRUE(resources::FindEmbeddedFile("Preview_Swf", 131));
}

// ---- the templates -----------------------------------------------------------

TEST(PageTemplate, TwentyFourLinesWithTheirTabsAndNoFinalBreak)
{
    const std::string text = resources::LoadTemplateText(157).value();
    EXPECT_NE(text.back(), '\n');
    const std::vector<std::string> lines = SplitCrLf(text);
    ASSERT_EQ(lines.size(), 24u);
    const int tabs[24] = { 0, 0, 1, 1, 1, 2, 3, 4, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 5, 4, 3, 2, 1, 0 };
    const char* texts[24] = { R"(<!DOCTYPE html PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">)", "<html>",
        "<HEAD>", "</HEAD>", R"(<body bgcolor="<BGCOLOR>">)",
        R"(<table border="0" cellpadding="0" cellspacing="2" width="100%" height=100%>)", "<tr>",
        "<td align=middle vAlign=middle>", R"(<object classid="clsid:D27CDB6E-AE6D-11cf-96B8-444553540000")",
        nullptr, R"(width="<WIDTH>")", R"(height="<HEIGHT>">)", R"(<param name="menu" value="false">)",
        R"(<param name="movie" value="<FILENAME>">)", R"(<param name="quality" value="best">)",
        R"(<param name="align" value="center">)", R"(<param name="play" value="true">)",
        R"(<img src="<IMGFILE>" ALT="Image" WIDTH="100%" HEIGHT="100%" BORDER="0" ALIGN="CENTER">)",
        "</object>", "</td>", "</tr>", "</table>", "</body>", "</html>" };
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        const std::string& line = lines[static_cast<std::size_t>(i)];
        const std::size_t indent = line.find_first_not_of('\t');
        EXPECT_EQ(indent, static_cast<std::size_t>(tabs[i]));
        EXPECT_EQ(line.find('\r'), std::string::npos);
        if (texts[i]) {
            EXPECT_EQ(line.substr(indent), texts[i]);
        }
    }
    // Line 10: the plug-in cabinet on a download host of ours, under a reserved domain.
    const std::string codebase = lines[9].substr(6);
    EXPECT_EQ(codebase.rfind("codebase=\"http", 0), 0u) << codebase;
    EXPECT_NE(
        codebase.find(".example/pub/shockwave/cabs/flash/swflash.cab#version=5,0,0,0\""), std::string::npos)
        << codebase;
}

TEST(AutorunTemplate, ThreeLinesExactly)
{
    EXPECT_EQ(resources::LoadTemplateText(172).value(), "[autorun]\r\nopen=<FILENAME>\r\nicon=Autorun.ico");
}

TEST(DemoPage, CompletePageWithTheMovieObjectAndOurAddresses)
{
    const Bytes bytes = Embedded(resources::kTypeHtml, 206);
    const std::string page(bytes.begin(), bytes.end());
    for (const char* part : { "text/html", "charset=iso-8859-1", "GENERATOR", "<title>Kelvane Demo</title>",
             "bgcolor=\"#000000\"", "width=\"100%\"", "height=\"100%\"", "cellpadding=\"0\"",
             "cellspacing=\"0\"", "clsid:D27CDB6E-AE6D-11cf-96B8-444553540000", "#version=5,0,0,0",
             "width=\"734\"", "height=\"562\"", "<param name=\"movie\"",
             "<param name=\"quality\" value=\"high\">", "<param name=\"bgcolor\" value=\"#000000\">",
             "<embed ", "type=\"application/x-shockwave-flash\"", "pluginspage=", "</table>", "<p>" })
        EXPECT_NE(page.find(part), std::string::npos) << part;
    // Every address the page names is ours, under a reserved domain.
    std::size_t at = 0;
    int addresses = 0;
    while ((at = page.find("http://", at)) != std::string::npos) {
        const std::size_t end = page.find('"', at);
        const std::string address = page.substr(at, end - at);
        const std::string host = address.substr(7, address.find('/', 7) - 7);
        EXPECT_TRUE(host.size() > 8 && host.compare(host.size() - 8, 8, ".example") == 0) << address;
        ++addresses;
        at = end;
    }
    EXPECT_EQ(addresses, 4); // code base, movie twice, plug-in page
    EXPECT_EQ(page.find('\n'), page.find("\r\n") + 1); // CR LF line breaks
}

// ---- the pictures and movies -------------------------------------------------

TEST(AutorunIcon, OneImageOf32By32In256Colours)
{
    const Bytes ico = Embedded(resources::kTypeExe, 174);
    ASSERT_EQ(ico.size(), 2238u);
    EXPECT_EQ(Le16(ico, 0), 0);
    EXPECT_EQ(Le16(ico, 2), 1); // icon
    EXPECT_EQ(Le16(ico, 4), 1); // one image
    EXPECT_EQ(ico[6], 32);
    EXPECT_EQ(ico[7], 32);
    EXPECT_EQ(Le16(ico, 12), 8); // bits per pixel
    EXPECT_EQ(Le32(ico, 14), 2238u - 22u); // bytes of the image
    EXPECT_EQ(Le32(ico, 18), 22u); // where it starts
    EXPECT_EQ(Le32(ico, 22), 40u); // header size
    EXPECT_EQ(Le32(ico, 26), 32u);
    EXPECT_EQ(Le32(ico, 30), 64u); // colour rows and mask rows
    EXPECT_EQ(Le16(ico, 36), 8);
    // The mask: rounded corners are transparent, the middle is not.
    const std::size_t mask = 22 + 40 + 1024 + 1024;
    const auto transparent = [&](int x, int y) {
        return (ico[mask + static_cast<std::size_t>((31 - y) * 4 + x / 8)] >> (7 - x % 8)) & 1;
    };
    EXPECT_TRUE(transparent(0, 0));
    EXPECT_TRUE(transparent(31, 31));
    EXPECT_FALSE(transparent(16, 16));
}

TEST(DefaultIcon, IconFileWithA32By32Image)
{
    const Bytes ico = Embedded(resources::kTypeGroupIcon, resources::kDefaultIconId);
    ASSERT_GE(ico.size(), 6u);
    const int count = Le16(ico, 4);
    ASSERT_GE(count, 1);
    bool has32 = false;
    for (int i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
        ASSERT_LE(entry + 16, ico.size());
        const std::uint32_t bytes = Le32(ico, entry + 8), offset = Le32(ico, entry + 12);
        EXPECT_LE(std::uint64_t { offset } + bytes, ico.size());
        EXPECT_EQ(Le32(ico, offset), 40u);
        has32 = has32 || ico[entry] == 32;
    }
    EXPECT_TRUE(has32);
}

TEST(PreviewPicture, ProgressiveJpegOf136By108)
{
    const Bytes jpeg = Embedded(resources::kTypeExe, 176);
    ASSERT_FALSE(jpeg.empty());
    jpeg_decompress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    EXPECT_EQ(info.image_width, 136u);
    EXPECT_EQ(info.image_height, 108u);
    EXPECT_TRUE(info.progressive_mode);
    jpeg_start_decompress(&info);
    std::vector<JSAMPLE> row(info.output_width * static_cast<unsigned>(info.output_components));
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = { row.data() };
        jpeg_read_scanlines(&info, rows, 1);
    }
    EXPECT_EQ(errors.num_warnings, 0);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

TEST(PreviewMovie, AnimatedVersion5MovieWithShapesAndAGradient)
{
    const Bytes swf = Embedded(resources::kTypePreviewSwf, 131);
    const Movie movie = ParseMovie(swf);
    ASSERT_TRUE(movie.ok);
    EXPECT_EQ(movie.version, 5);
    EXPECT_EQ(movie.declaredLength, swf.size());
    int shows = 0, shapes = 0, gradients = 0, places = 0;
    for (const Tag& tag : movie.tags) {
        shows += tag.code == 1;
        places += tag.code == 26;
        if (tag.code == 2 || tag.code == 22 || tag.code == 32) {
            ++shapes;
            for (int type : FillTypes(tag.body))
                gradients += type == 0x10 || type == 0x12;
        }
        EXPECT_NE(tag.code, 0x3F) << "no tags newer than version 5";
    }
    EXPECT_EQ(shows, movie.frameCount);
    EXPECT_GE(movie.frameCount, 10);
    EXPECT_GE(shapes, 3);
    EXPECT_GE(gradients, 1);
    EXPECT_GT(places, movie.frameCount); // things move from frame to frame
}

TEST(BlankMovie, EmptyValidMovieBesideTheProgram)
{
    const Bytes swf = ReadBytes(KELVANE_BLANK_MOVIE);
    const Movie movie = ParseMovie(swf);
    ASSERT_TRUE(movie.ok);
    EXPECT_EQ(movie.declaredLength, swf.size());
    EXPECT_EQ(movie.frameCount, 1);
    ASSERT_EQ(movie.tags.size(), 2u); // one frame with nothing on it, and the end
    EXPECT_EQ(movie.tags[0].code, 1);
    EXPECT_EQ(movie.tags[1].code, 0);
}

// ---- writing embedded files out ----------------------------------------------

TEST(ExtractResource, EmptyFolderAndNameMakeAUniqueTemporaryFile)
{
    TempFolder temp;
    const std::string path = resources::ExtractResource(131, "PREVIEW_SWF", "", "");
    ASSERT_FALSE(path.empty());
    const fs::path written(path);
    EXPECT_EQ(written.parent_path().string() + "/", temp.tmp());
    EXPECT_EQ(written.filename().string().rfind("Sav", 0), 0u);
    EXPECT_EQ(written.extension(), ".tmp");
    EXPECT_EQ(ReadBytes(path), Embedded("PREVIEW_SWF", 131));

    const std::string second = resources::ExtractResource(131, "PREVIEW_SWF", "", "");
    EXPECT_NE(second, path);
    EXPECT_EQ(ReadBytes(second), Embedded("PREVIEW_SWF", 131));
}

TEST(ExtractResource, NamedFileInTheTemporaryFolderReplacesAnExistingOne)
{
    TempFolder temp;
    WriteText(temp.tmp() + "Preview.jpg", std::string(50000, 'x'));
    const std::string path = resources::ExtractResource(176, "EXE", "Preview.jpg", "");
    EXPECT_EQ(path, temp.tmp() + "Preview.jpg");
    EXPECT_EQ(ReadBytes(path), Embedded("EXE", 176));
}

TEST(ExtractResource, ALinkInThePlaceOfTheFileIsReplacedNotWrittenThrough)
{
    TempFolder temp;
    const std::string victim = temp.path("victim.txt");
    WriteText(victim, "keep me");
    fs::create_symlink(victim, temp.tmp() + "Preview.jpg");
    const std::string path = resources::ExtractResource(176, "EXE", "Preview.jpg", "");
    ASSERT_EQ(path, temp.tmp() + "Preview.jpg");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(ReadBytes(path), Embedded("EXE", 176));
    EXPECT_EQ(ReadBytes(victim), Bytes({ 'k', 'e', 'e', 'p', ' ', 'm', 'e' }));
}

TEST(ExtractResource, FolderIsJoinedToTheNameWithNothingBetween)
{
    TempFolder temp;
    fs::create_directory(temp.path("out"));
    EXPECT_EQ(resources::ExtractResource(174, "EXE", "Autorun.ico", temp.path("out") + "/"),
        temp.path("out/Autorun.ico"));
    // Without its trailing separator the file lands beside the folder.
    const std::string beside = resources::ExtractResource(174, "EXE", "Autorun.ico", temp.path("out"));
    EXPECT_EQ(beside, temp.path("outAutorun.ico"));
    EXPECT_EQ(ReadBytes(beside).size(), 2238u);
}

TEST(ExtractResource, NothingWrittenForAMissingResourceOrAnUnwritableFolder)
{
    TempFolder temp;
    EXPECT_EQ(resources::ExtractResource(999, "EXE", "", ""), "");
    EXPECT_EQ(resources::ExtractResource(157, "EXE", "page.htm", ""), "");
    EXPECT_TRUE(fs::is_empty(temp.tmp()));

    const std::string readOnly = ReadOnlyFolder(temp) + "/";
    EXPECT_EQ(resources::ExtractResource(174, "EXE", "Autorun.ico", readOnly), "");
    EXPECT_EQ(resources::ExtractResource(174, "EXE", "", readOnly), "");
    EXPECT_EQ(resources::ExtractResource(174, "EXE", "Autorun.ico", temp.path("missing") + "/"), "");
}

// ---- templates as text and their filling ------------------------------------

TEST(LoadTemplateText, ExactBytesOfTheHtmlResourceOnly)
{
    EXPECT_EQ(resources::LoadTemplateText(157).value().size(), 838u);
    EXPECT_EQ(resources::LoadTemplateText(206).value().size(), 1066u);
    EXPECT_FALSE(resources::LoadTemplateText(131).has_value()); // not of the HTML type
    EXPECT_FALSE(resources::LoadTemplateText(158).has_value());
}

TEST(FillTemplate, BrowserPreviewPageKeepsThePictureAndTakesAPathWithSpaces)
{
    TempFolder temp;
    std::string page = resources::LoadTemplateText(157).value();
    const std::string movie = "/home/ann/My Movies/Big Show.swf";
    resources::FillTemplate(page,
        { { "<FILENAME>", movie }, { "<WIDTH>", "550" }, { "<HEIGHT>", "400" }, { "<BGCOLOR>", "FFFFFF" } });
    const std::vector<std::string> lines = SplitCrLf(page);
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[4], "\t<body bgcolor=\"FFFFFF\">");
    EXPECT_EQ(lines[10], "\t\t\t\t\t\twidth=\"550\"");
    EXPECT_EQ(lines[11], "\t\t\t\t\t\theight=\"400\">");
    EXPECT_EQ(lines[13], "\t\t\t\t\t\t<param name=\"movie\" value=\"" + movie + "\">");
    EXPECT_NE(lines[17].find("<img src=\"<IMGFILE>\""), std::string::npos);
    EXPECT_EQ(page.size(), 838u - 10 + movie.size() - 7 + 3 - 8 + 3 - 9 + 6);

    const std::string out = temp.path("preview.htm");
    ASSERT_TRUE(resources::WriteTemplateFile(out, page));
    EXPECT_EQ(ReadBytes(out), Bytes(page.begin(), page.end())); // no byte-order mark, no terminator
}

TEST(FillTemplate, AutorunFileForAPlayerNamedDemo)
{
    TempFolder temp;
    std::string text = resources::LoadTemplateText(172).value();
    resources::ReplacePlaceholder(text, "<FILENAME>", "Demo.exe");
    EXPECT_EQ(text, "[autorun]\r\nopen=Demo.exe\r\nicon=Autorun.ico");
    EXPECT_EQ(text.size(), 42u);
    ASSERT_TRUE(resources::WriteTemplateFile(temp.path("autorun.inf"), text));
    EXPECT_EQ(ReadBytes(temp.path("autorun.inf")).size(), 42u);
}

TEST(ReplacePlaceholder, EveryOccurrenceAndOnlyTheExactPlaceholder)
{
    struct Case {
        std::string text, placeholder, value, expected;
    };
    const Case cases[] = {
        { "<W>x<W>y<W>", "<W>", "1", "1x1y1" },
        { "<W><W>", "<W>", "<W><W>", "<W><W><W><W>" }, // inserted text is not searched again
        { "<w> <W >", "<W>", "1", "<w> <W >" }, // upper case, brackets included
        { "a<FILENAME>b", "<FILENAME>", "", "ab" },
        { "no placeholder", "<W>", "1", "no placeholder" },
        { "\r\n<W>\r\n", "<W>", "a\tb", "\r\na\tb\r\n" },
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        resources::ReplacePlaceholder(text, c.placeholder, c.value);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(FillTemplate, PlaceholdersAreFilledInTheOrderGiven)
{
    // A value that holds a later placeholder is filled again by it, as the
    // tools' fixed order implies.
    std::string text = "<FILENAME>|<WIDTH>";
    resources::FillTemplate(text, { { "<FILENAME>", "<WIDTH>.swf" }, { "<WIDTH>", "7" } });
    EXPECT_EQ(text, "7.swf|7");
}
