// The three-dimensional geometry of the ActionScript 3 engine: Vector3D's
// arithmetic on x, y and z, Matrix3D in single-precision columns (products on
// either side, rows and columns, inversion, decomposition), the 2D Matrix's
// rows and columns as Vector3Ds, and PerspectiveProjection's focal length.

#include "tests/support/As3TestScript.h"

#include <gtest/gtest.h>

namespace {

std::string v3(int x, int y, int z, int w)
{
    return "findpropstrict flash.geom::Vector3D\npushbyte " + std::to_string(x) + "\npushbyte " + std::to_string(y)
        + "\npushbyte " + std::to_string(z) + "\npushbyte " + std::to_string(w)
        + "\nconstructprop flash.geom::Vector3D, 4\n";
}

/// Leaves `new Matrix3D()` in the global `m`.
const char* const kMatrix = "findproperty m\nfindpropstrict flash.geom::Matrix3D\n"
                            "constructprop flash.geom::Matrix3D, 0\nsetproperty m\n";

/// A Vector.<Number> of the given numbers.
std::string numbers(const std::vector<int>& values)
{
    std::string t = "getlex __AS3__.vec::Vector\ngetlex Number\napplytype 1\nconstruct 0\n";
    for (int v : values)
        t += "dup\npushbyte " + std::to_string(v) + "\ncallpropvoid push, 1\n";
    return t;
}

std::string traced(const std::string& expr) { return "findpropstrict trace\n" + expr + "callpropvoid trace, 1\n"; }

struct Case {
    std::string code;
    std::vector<std::string> want;
};

}  // namespace

TEST(Avm2Geom3D, VectorsAndMatricesComputeAsThePlayerDoes)
{
    const Case cases[] = {
        // add answers a new vector with w = 0; toString leaves w out.
        { traced(v3(1, 2, 3, 4) + v3(1, 2, -3, 4) + "callproperty add, 1\n"), { "Vector3D(2, 4, 0)" } },
        // incrementBy keeps w.
        { "findproperty v\n" + v3(3, -4, 5, 6) + "setproperty v\ngetlex v\n" + v3(1, 2, -3, 4)
              + "callpropvoid incrementBy, 1\n" + traced("getlex v\n") + traced("getlex v\ngetproperty w\n"),
            { "Vector3D(4, -2, 2)", "6" } },
        // crossProduct answers w = 1.
        { traced(v3(1, 0, 0, 0) + v3(0, 1, 0, 0) + "callproperty crossProduct, 1\ngetproperty w\n"), { "1" } },
        // nearEquals with allFour compares the other w itself with the tolerance.
        { traced(v3(100, 100, 100, 10) + v3(100, 100, 100, 20) + "pushbyte 100\npushtrue\ncallproperty nearEquals, 3\n")
              + traced(v3(100, 100, 100, 110) + v3(100, 100, 100, 120)
                       + "pushbyte 100\npushtrue\ncallproperty nearEquals, 3\n")
              + traced(v3(1, 1, 1, 0) + v3(1, 1, 1, 0) + "pushbyte 0\npushfalse\ncallproperty nearEquals, 3\n"),
            { "true", "false", "false" } },
        // normalize answers the length; a zero vector stays as it is.
        { traced(v3(30, 40, 0, 0) + "callproperty normalize, 0\n") + traced(v3(0, 0, 0, 0) + "callproperty normalize, 0\n"),
            { "50", "0" } },
        { std::string(kMatrix) + "getlex m\npushbyte 1\npushbyte 2\npushbyte 3\ncallpropvoid appendScale, 3\n"
              + traced("getlex m\ngetproperty rawData\n"),
            { "1,0,0,0,0,2,0,0,0,0,3,0,0,0,0,1" } },
        // prepend(t) applies t first: the translation is scaled; append(t) after.
        { std::string(kMatrix) + "getlex m\npushbyte 2\npushbyte 2\npushbyte 2\ncallpropvoid appendScale, 3\n"
              + "getlex m\npushbyte 1\npushbyte 2\npushbyte 3\ncallpropvoid prependTranslation, 3\n"
              + "getlex m\npushbyte 1\npushbyte 1\npushbyte 1\ncallpropvoid appendTranslation, 3\n"
              + traced("getlex m\ngetproperty position\n"),
            { "Vector3D(3, 5, 7)" } },
        // The raw numbers in columns; a list of any length but 16 leaves the identity.
        { "findpropstrict flash.geom::Matrix3D\n" + numbers({ 1, 2 }) + "constructprop flash.geom::Matrix3D, 1\n"
              + "getproperty rawData\nfindpropstrict trace\nswap\ncallpropvoid trace, 1\n",
            { "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1" } },
        // copyRowTo reads across the columns.
        { "findproperty m\nfindpropstrict flash.geom::Matrix3D\n"
              + numbers({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 })
              + "constructprop flash.geom::Matrix3D, 1\nsetproperty m\nfindproperty v\n" + v3(0, 0, 0, 0)
              + "setproperty v\ngetlex m\npushbyte 1\ngetlex v\ncallpropvoid copyRowTo, 2\n" + traced("getlex v\n")
              + traced("getlex v\ngetproperty w\n") + traced("getlex m\ngetproperty determinant\n"),
            { "Vector3D(2, 6, 10)", "14", "0" } },
        // A scale inverts to its reciprocals; transformVector adds the position (w taken as 1).
        { std::string(kMatrix) + "getlex m\npushbyte 2\npushbyte 4\npushbyte 8\ncallpropvoid appendScale, 3\n"
              + "getlex m\ncallproperty invert, 0\npop\n"
              + "getlex m\npushbyte 1\npushbyte 2\npushbyte 3\ncallpropvoid appendTranslation, 3\n"
              + traced("getlex m\n" + v3(8, 8, 8, 5) + "callproperty transformVector, 1\n"),
            { "Vector3D(5, 4, 4)" } },
        // decompose: translation, Euler angles and scale.
        { std::string(kMatrix) + "getlex m\npushbyte 2\npushbyte 3\npushbyte 4\ncallpropvoid appendScale, 3\n"
              + "getlex m\npushbyte 5\npushbyte 6\npushbyte 7\ncallpropvoid appendTranslation, 3\n"
              + traced("getlex m\ncallproperty decompose, 0\n"),
            { "Vector3D(5, 6, 7),Vector3D(0, 0, 0),Vector3D(2, 3, 4)" } },
        // The 2D matrix's third column is (tx, ty, 1).
        { traced("findpropstrict flash.geom::Matrix\npushbyte 2\npushbyte 3\npushbyte 5\npushbyte 7\npushbyte 11\n"
                 "pushbyte 13\nconstructprop flash.geom::Matrix, 6\ndup\npushbyte 2\n"
                 + v3(0, 0, 0, 0) + "dup\nsetlocal1\ncallpropvoid copyColumnTo, 2\npop\ngetlocal1\n"),
            { "Vector3D(11, 13, 1)" } },
        // A field of view of 90 degrees over the 500 pixel view.
        { "findpropstrict flash.geom::PerspectiveProjection\nconstructprop flash.geom::PerspectiveProjection, 0\n"
          "dup\npushbyte 90\nsetproperty fieldOfView\nsetlocal1\n"
              + traced("getlocal1\ngetproperty focalLength\n") + traced("getlocal1\ngetproperty projectionCenter\n"),
            { "250", "(x=250, y=250)" } },
    };
    for (const Case& c : cases) {
        as3test::Script s;
        EXPECT_EQ(s.run(c.code), c.want) << c.code;
    }
}

TEST(Avm2Geom3D, TransformVectorsGrowsTheOutputOrRefusesAFixedOne)
{
    as3test::Script s;
    std::string body = std::string(kMatrix) + "getlex m\npushbyte 1\npushbyte 1\npushbyte 1\n"
        "callpropvoid appendTranslation, 3\nfindproperty out\n"
        + numbers({}) + "setproperty out\ngetlex m\n" + numbers({ 1, 2, 3, 4, 5, 6, 7 })
        + "getlex out\ncallpropvoid transformVectors, 2\n" + traced("getlex out\n")
        + "getlex out\npushtrue\nsetproperty fixed\ngetlex m\n" + numbers({ 1, 2, 3, 4, 5, 6, 7, 8, 9 })
        + "getlex out\ncallpropvoid transformVectors, 2\n";
    auto lines = s.run(body);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "2,3,4,5,6,7");
    EXPECT_EQ(lines[1].substr(0, lines[1].find('\n')), "RangeError: Error #1126: Cannot change the length of a fixed Vector.");
}

TEST(Avm2Geom3D, TransformsKeepACopyOfTheirPerspectiveProjection)
{
    // A 300 pixel wide stage; `s` a new sprite.
    const std::string sprite = "findproperty s\nfindpropstrict flash.display::Sprite\n"
                               "constructprop flash.display::Sprite, 0\nsetproperty s\n";
    const std::string pp = "getlex s\ngetproperty transform\ngetproperty perspectiveProjection\n";
    const std::string body = sprite + traced(pp)
        // Set: a copy over the stage's width (a focal length of 150 for 90 degrees).
        + "findproperty p\nfindpropstrict flash.geom::PerspectiveProjection\n"
          "constructprop flash.geom::PerspectiveProjection, 0\nsetproperty p\n"
          "getlex p\npushbyte 90\nsetproperty fieldOfView\n"
          "getlex s\ngetproperty transform\ngetlex p\nsetproperty perspectiveProjection\n"
        + traced(pp + "getproperty focalLength\n")
        + "getlex p\npushbyte 10\nsetproperty fieldOfView\n" + traced(pp + "getproperty fieldOfView\n")
        + "getlex s\ngetproperty transform\npushnull\nsetproperty perspectiveProjection\n" + traced(pp)
        // The stage has one of its own.
        + traced("getlocal0\ngetproperty stage\ngetproperty transform\ngetproperty perspectiveProjection\n"
                 "getproperty focalLength\n");
    swfwriter::As3MovieOptions o;
    o.documentClass = true;
    o.stage = { 0, 300 * 20, 0, 200 * 20 };
    as3test::Script s;
    // The stage's: 55 degrees over 500 pixels whatever the stage's size.
    std::vector<std::string> want = { "null", "150", "90", "null", "480.24554443359375" };
    EXPECT_EQ(s.run(body, 1, o), want);
}
