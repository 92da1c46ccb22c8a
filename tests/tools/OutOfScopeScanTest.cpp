// The conformance runner counts apart the movies that need Stage3D, the text
// layout engine or Pixel Bender, found from the class names in their code.

#include "tools/OutOfScopeScan.h"
#include "tools/AbcMovie.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

namespace {

TEST(OutOfScopeScan, ClassNamesInTheCodeDecide)
{
    struct Case {
        std::vector<std::string> names;  // strings in the movie's constant pool
        const char* feature;
    };
    const Case cases[] = {
        { { "hello" }, "" },
        // Package names alone are no sign: the authoring tool imports every package.
        { { "flash.display3D", "flash.text.engine" }, "" },
        { { "Context3D" }, "Stage3D" },
        { { "TextBlock" }, "text layout engine" },
        { { "ShaderFilter" }, "Pixel Bender" },
        { { "Context3DProgramType" }, "" },  // a longer name is another name
    };
    for (const Case& c : cases) {
        const swfwriter::Bytes movie = swfwriter::traceMovie(c.names);
        EXPECT_EQ(tools::outOfScopeFeature(std::vector<uint8_t>(movie.begin(), movie.end())), c.feature)
            << c.names[0];
    }
    // An ActionScript 1/2 movie, and bytes that are no movie.
    swfwriter::SwfWriter w(8, { 0, 200, 0, 200 }, 12);
    w.showFrame();
    w.end();
    const swfwriter::Bytes as1 = w.finish();
    EXPECT_EQ(tools::outOfScopeFeature(std::vector<uint8_t>(as1.begin(), as1.end())), "");
    EXPECT_EQ(tools::outOfScopeFeature({ 'F', 'W', 'S' }), "");
    EXPECT_EQ(tools::outOfScopeFeature({}), "");
}

}  // namespace
