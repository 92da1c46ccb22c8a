// The conformance runner's readers and comparisons.

#include "tools/ConformanceCase.h"
#include "tools/JsonLite.h"
#include "tools/TomlLite.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using tools::ConformanceCase;
using tools::JsonValue;
using tools::TomlLite;

TEST(EngineConformanceTool, TomlSubsetFlattensToPaths)
{
    TomlLite t;
    t.parse("num_frames = 30 # comment\n"
            "known_failure = true\n"
            "[image_comparisons.\"output.5\"]\n"
            "trigger = 5\n"
            "tolerance = 3\n"
            "[[image_comparisons.output.checks]]\n"
            "tolerance = 0\n"
            "max_outliers = 40_000\n"
            "[[image_comparisons.output.checks]]\n"
            "tolerance = 16\n"
            "[player_options]\n"
            "with_renderer = { optional = false, quality = \"low\" }\n"
            "viewport_dimensions = { width = 200, height = 100, scale_factor = 1.5 }\n"
            "[approximations]\n"
            "number_patterns = [\"(\\\\d+\\\\.\\\\d+)\",\n"
            "   'x']\n");
    EXPECT_EQ(t.number("num_frames"), 30);
    EXPECT_EQ(t.boolean("known_failure"), true);
    EXPECT_EQ(t.number("image_comparisons.output.5.trigger"), 5);
    EXPECT_EQ(t.number("image_comparisons.output.checks[0].max_outliers"), 40000);
    EXPECT_EQ(t.number("image_comparisons.output.checks[1].tolerance"), 16);
    EXPECT_TRUE(t.hasTable("image_comparisons.output.checks"));
    EXPECT_EQ(t.string("player_options.with_renderer.quality"), "low");
    EXPECT_EQ(t.number("player_options.viewport_dimensions.scale_factor"), 1.5);
    EXPECT_EQ(t.string("approximations.number_patterns[0]"), "(\\d+\\.\\d+)");
    EXPECT_EQ(t.string("approximations.number_patterns[1]"), "x");
    EXPECT_FALSE(t.number("missing").has_value());
}

TEST(EngineConformanceTool, JsonEventsParse)
{
    JsonValue v;
    ASSERT_TRUE(JsonValue::parse(R"([{"type":"MouseMove","pos":[10.5, 20]},{"type":"KeyDown","key":{"Char":"\u00e9"}}])", v));
    ASSERT_EQ(v.items.size(), 2u);
    EXPECT_EQ(v.items[0]["type"].text, "MouseMove");
    EXPECT_DOUBLE_EQ(v.items[0]["pos"].items[0].number, 10.5);
    EXPECT_EQ(v.items[1]["key"]["Char"].text, "\xC3\xA9");
    EXPECT_FALSE(JsonValue::parse("[1, 2", v));
    EXPECT_FALSE(JsonValue::parse("{\"a\": }", v));
}

TEST(EngineConformanceTool, TraceComparisonWithApproximations)
{
    ConformanceCase c;
    EXPECT_EQ(c.compareTrace({ "a", "b" }, { "a", "b" }), "");
    EXPECT_NE(c.compareTrace({ "a" }, { "a", "b" }), "");
    EXPECT_NE(c.compareTrace({ "a", "c" }, { "a", "b" }), "");
    c.epsilon = 0.01;
    EXPECT_EQ(c.compareTrace({ "0.333" }, { "0.3333333" }), "");
    EXPECT_NE(c.compareTrace({ "0.5" }, { "0.3333333" }), "");
    c.numberPatterns = { "angle=([\\d.]+)" };
    EXPECT_EQ(c.compareTrace({ "angle=1.001 ok" }, { "angle=1.0 ok" }), "");
    EXPECT_NE(c.compareTrace({ "angle=1.001 no" }, { "angle=1.0 ok" }), "");
}

TEST(EngineConformanceTool, OutliersCountChannelValues)
{
    tools::Image a, b;
    a.width = b.width = 2;
    a.height = b.height = 1;
    a.rgba = { 0, 0, 0, 255, 10, 10, 10, 255 };
    b.rgba = { 0, 0, 5, 255, 10, 30, 10, 255 };
    EXPECT_EQ(ConformanceCase::outliers(a, b, 0), 2);
    EXPECT_EQ(ConformanceCase::outliers(a, b, 5), 1);
    EXPECT_EQ(ConformanceCase::outliers(a, b, 20), 0);
    b.width = 1;
    EXPECT_EQ(ConformanceCase::outliers(a, b, 0), -1);
}

TEST(EngineConformanceTool, ScriptTimeLimitComesFromTheCaseAndStopsAnEndlessLoop)
{
    // Frame 1 loops for ever; frame 2 would trace, but the movie's scripts stop
    // for good at the limit. The case allows a tenth of a second.
    swfwriter::SwfWriter w(8, {0, 2000, 0, 2000}, 24);
    swfwriter::ActionAssembler loop;
    loop.op(0x99, {0xFB, 0xFF});  // Jump -5: back onto itself
    w.doAction(loop.finish());
    w.showFrame();
    swfwriter::ActionAssembler after;
    after.trace("after");
    w.doAction(after.finish());
    w.showFrame();
    const auto swf = w.finish();
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "kelvane-conformance-time-limit";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "test.swf", std::ios::binary).write(reinterpret_cast<const char*>(swf.data()), swf.size());
    std::ofstream(dir / "output.txt") << "";
    std::ofstream(dir / "test.toml") << "num_frames = 2\n[player_options]\n"
                                        "max_execution_duration = { secs = 0, nanos = 100000000 }\n";
    ConformanceCase c;
    ASSERT_TRUE(c.read(dir.string()));
    EXPECT_DOUBLE_EQ(c.maxSeconds, 0.1);
    tools::CaseResult r = c.run(0);
    EXPECT_EQ(r.status, tools::CaseResult::Passed) << r.detail;
    std::filesystem::remove_all(dir);
}

TEST(EngineConformanceTool, FontMatchingRulesOfTheCaseNameTheFamilyEachFontStandsFor)
{
    // A case recorded with fontconfig rules: a named family and the generic
    // serif both stand for the case's own font; a rule on anything but the
    // family is not a family rule.
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "kelvane-conformance-fonts-conf";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "test.toml") << "num_frames = 1\n[fonts.own]\nfamily = \"Own Face\"\npath = \"own.ttf\"\n";
    std::ofstream(dir / "fonts.conf")
        << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
           "  <match target=\"pattern\">\n    <test name=\"family\">\n      <string>serif</string>\n    </test>\n"
           "    <edit name=\"family\" mode=\"assign\" binding=\"strong\">\n      <string>Own Face</string>\n    </edit>\n"
           "  </match>\n"
           "  <match target=\"pattern\"><test name=\"family\"><string>Old Roman</string></test>"
           "<edit name=\"family\" mode=\"assign\"><string>Own Face</string></edit></match>\n"
           "  <match target=\"pattern\"><test name=\"weight\"><string>bold</string></test>"
           "<edit name=\"family\" mode=\"assign\"><string>Other</string></edit></match>\n"
           "</fontconfig>\n";
    ConformanceCase c;
    ASSERT_TRUE(c.read(dir.string()));
    const std::vector<std::pair<std::string, std::string>> want = { { "_serif", "Own Face" }, { "Old Roman", "Own Face" } };
    EXPECT_EQ(c.genericFonts, want);
    ASSERT_EQ(c.fonts.size(), 1u);
    EXPECT_EQ(c.fonts[0].family, "Own Face");
    std::filesystem::remove_all(dir);
}
