// flash.filters on display objects in the ActionScript 3 engine: what a
// display object keeps of the filters it is given (values in the player's
// ranges and precision) and what it refuses.

#include "tests/support/As3TestScript.h"

#include <gtest/gtest.h>

namespace {

/// Sets `filters` of a new sprite to [the filter `make` constructs] and traces `read` of filters[0].
std::string roundTrip(const std::string& make, const std::string& read)
{
    return "findpropstrict flash.display::Sprite\nconstructprop flash.display::Sprite, 0\nsetlocal1\n"
           "getlocal1\n"
        + make + "newarray 1\nsetproperty filters\n"
        + "findpropstrict trace\ngetlocal1\ngetproperty filters\ncallproperty shift, 0\n" + read
        + "callpropvoid trace, 1\n";
}

}  // namespace

TEST(Avm2Filter, DisplayObjectsKeepFiltersInThePlayersRanges)
{
    struct Case {
        std::string make, read, want;
    };
    const Case cases[] = {
        { "findpropstrict flash.filters::BlurFilter\npushdouble -1.2\npushdouble 3.4\npushbyte 5\n"
          "constructprop flash.filters::BlurFilter, 3\n",
            "getproperty blurX\n", "0" },
        { "findpropstrict flash.filters::DropShadowFilter\npushbyte 4\npushbyte 45\npushbyte 0\npushbyte 1\n"
          "pushbyte 4\npushbyte 4\npushdouble 1.2\nconstructprop flash.filters::DropShadowFilter, 7\n",
            "getproperty strength\n", "1.19921875" },
        { "findpropstrict flash.filters::ConvolutionFilter\npushbyte 2\npushbyte 2\nnewarray 0\n"
          "constructprop flash.filters::ConvolutionFilter, 3\n",
            "getproperty matrix\n", "0,0,0,0" },
        { "findpropstrict flash.filters::DisplacementMapFilter\npushnull\nfindpropstrict flash.geom::Point\n"
          "pushdouble 1.5\npushbyte -2\nconstructprop flash.geom::Point, 2\n"
          "constructprop flash.filters::DisplacementMapFilter, 2\n",
            "getproperty mapPoint\n", "(x=1, y=-2)" },
        { "findpropstrict flash.filters::GradientGlowFilter\nconstructprop flash.filters::GradientGlowFilter, 0\n",
            "getproperty colors\n", "" },
        { "findpropstrict flash.filters::ColorMatrixFilter\nnewarray 0\nconstructprop flash.filters::ColorMatrixFilter, 1\n",
            "getproperty matrix\ngetproperty length\n", "20" },
    };
    for (const Case& c : cases) {
        as3test::Script s;
        const std::string body = roundTrip(c.make, c.read);
        auto lines = s.run(body);
        ASSERT_EQ(lines.size(), 1u) << c.make;
        EXPECT_EQ(lines[0], c.want) << c.make;
    }
}

TEST(Avm2Filter, FilterListsTakeOnlyFilters)
{
    as3test::Script s;
    auto lines = s.run("findpropstrict flash.display::Sprite\nconstructprop flash.display::Sprite, 0\n"
                       "pushbyte 1\nnewarray 1\nsetproperty filters\n");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].substr(0, lines[0].find('\n')),
              "ArgumentError: Error #2005: Parameter 0 is of the incorrect type. Should be type Filter.");
}
