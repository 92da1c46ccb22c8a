// The format layer: bit reader, tag splitting and the picture decoders.

#include "player/swf/BitReader.h"
#include "player/media/ImageDecoder.h"
#include "player/swf/SwfFile.h"
#include "tools/SwfWriter.h"

#include <csetjmp>
#include <cstdio>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

using player::BitReader;
using player::Bitmap;
using player::ImageDecoder;

TEST(EngineFormat, BitReaderReadsFieldsAndStopsAtTheEnd)
{
    swfwriter::BitWriter w;
    w.ub(5, 3);
    w.sb(-3, 4);
    w.align();
    w.u16(0xBEEF);
    w.u32(0x12345678);
    w.text("hi");
    swfwriter::Bytes b = w.data();
    BitReader r(b.data(), b.size());
    EXPECT_EQ(r.ub(3), 5u);
    EXPECT_EQ(r.sb(4), -3);
    EXPECT_EQ(r.u16(), 0xBEEF);  // aligns first
    EXPECT_EQ(r.u32(), 0x12345678u);
    EXPECT_EQ(r.string(), "hi");
    EXPECT_FALSE(r.overrun());
    EXPECT_EQ(r.u32(), 0u);
    EXPECT_TRUE(r.overrun());
    EXPECT_TRUE(r.overrun()) << "sticky";
}

TEST(EngineFormat, BitReaderRecordsRoundTrip)
{
    swfwriter::BitWriter w;
    swfwriter::writeRect(w, { -20, 11000, 5, 8000 });
    swfwriter::Matrix m;
    m.sx = 1.5;
    m.sy = -2;
    m.r0 = 0.25;
    m.r1 = -0.5;
    m.tx = -100;
    m.ty = 300;
    swfwriter::writeMatrix(w, m);
    swfwriter::ColorTransform c;
    c.rm = 128;
    c.aa = -20;
    swfwriter::writeCxform(w, c, true);
    swfwriter::Bytes b = w.data();
    BitReader r(b.data(), b.size());
    player::Rect rect = r.rect();
    EXPECT_EQ(rect.xmin, -20);
    EXPECT_EQ(rect.xmax, 11000);
    EXPECT_EQ(rect.ymin, 5);
    EXPECT_EQ(rect.ymax, 8000);
    player::Matrix pm = r.matrix();
    EXPECT_DOUBLE_EQ(pm.a, 1.5);
    EXPECT_DOUBLE_EQ(pm.d, -2);
    EXPECT_DOUBLE_EQ(pm.b, 0.25);
    EXPECT_DOUBLE_EQ(pm.c, -0.5);
    EXPECT_EQ(pm.tx, -100);
    EXPECT_EQ(pm.ty, 300);
    player::ColorTransform pc = r.cxform(true);
    EXPECT_EQ(pc.rm, 128);
    EXPECT_EQ(pc.gm, 256);
    EXPECT_EQ(pc.aa, -20);
    EXPECT_FALSE(r.overrun());
}

TEST(EngineFormat, EncodedU32AndUnterminatedString)
{
    const uint8_t enc[] = { 0xE5, 0x8E, 0x26 };
    BitReader r(enc, sizeof enc);
    EXPECT_EQ(r.encodedU32(), 624485u);
    const uint8_t s[] = { 'a', 'b' };
    BitReader r2(s, sizeof s);
    EXPECT_EQ(r2.string(), "ab");
    EXPECT_TRUE(r2.overrun());
}

TEST(EngineFormat, TagSplitterHandlesLongHeadersAndTruncation)
{
    swfwriter::TagList t;
    t.tag(9, { 1, 2, 3 });
    t.tag(2, swfwriter::Bytes(100, 7), true);
    t.showFrame();
    swfwriter::Bytes b = t.bytes();
    auto tags = player::SwfFile::splitTags(b.data(), b.size());
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].code, 9);
    EXPECT_EQ(tags[0].length, 3u);
    EXPECT_EQ(tags[1].code, 2);
    EXPECT_EQ(tags[1].length, 100u);
    EXPECT_EQ(tags[2].code, 1);
    // Cut inside the long tag: it keeps what is there.
    auto cut = player::SwfFile::splitTags(b.data(), 30);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[1].length, 30u - 5 - 6);
}

TEST(EngineFormat, SwfFileChecksTheSignature)
{
    player::SwfFile f;
    const uint8_t notSwf[] = { 'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0 };
    EXPECT_FALSE(f.open(notSwf, sizeof notSwf));
    EXPECT_FALSE(f.error().empty());
    swfwriter::SwfWriter w(10, { 0, 4000, 0, 3000 }, 24.5);
    w.showFrame();
    swfwriter::Bytes b = w.finish(swfwriter::Compression::Lzma);
    ASSERT_TRUE(f.open(b.data(), b.size()));
    EXPECT_EQ(f.compression(), 'Z');
    EXPECT_EQ(f.version(), 10);
    EXPECT_DOUBLE_EQ(f.frameRate(), 24.5);
    EXPECT_EQ(f.stage().xmax, 4000);
}

namespace {

std::vector<uint8_t> encodeJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(w * 3);
    for (int x = 0; x < w; ++x) {
        row[x * 3] = r;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = b;
    }
    while (c.next_scanline < c.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<uint8_t> out(mem, mem + size);
    jpeg_destroy_compress(&c);
    free(mem);
    return out;
}

std::vector<uint8_t> zlibOf(const std::vector<uint8_t>& raw)
{
    uLongf n = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(n);
    compress(z.data(), &n, raw.data(), static_cast<uLong>(raw.size()));
    z.resize(n);
    return z;
}

}  // namespace

TEST(EngineFormat, JpegWithTheOldStrayMarkersDecodes)
{
    std::vector<uint8_t> jpg = encodeJpeg(16, 8, 200, 30, 40);
    // Old authoring tools put an EOI+SOI pair in front of the picture.
    std::vector<uint8_t> stray { 0xFF, 0xD9, 0xFF, 0xD8 };
    stray.insert(stray.end(), jpg.begin(), jpg.end());
    ImageDecoder dec;
    for (const auto& data : { jpg, stray }) {
        Bitmap bm;
        ASSERT_TRUE(dec.decodeImage(data.data(), data.size(), {}, bm));
        EXPECT_EQ(bm.width, 16);
        EXPECT_EQ(bm.height, 8);
        EXPECT_NEAR(bm.at(5, 5)[0], 200, 6);
        EXPECT_NEAR(bm.at(5, 5)[1], 30, 6);
        EXPECT_EQ(bm.at(5, 5)[3], 255);
        EXPECT_TRUE(bm.opaque);
    }
}

TEST(EngineFormat, JpegTablesAreMergedAndAlphaPremultiplies)
{
    std::vector<uint8_t> jpg = encodeJpeg(4, 4, 255, 255, 255);
    ImageDecoder dec;
    // Split at the first SOF: everything before is "tables", the rest the picture.
    size_t sof = 2;
    while (sof + 1 < jpg.size() && !(jpg[sof] == 0xFF && jpg[sof + 1] == 0xC0))
        ++sof;
    std::vector<uint8_t> tables(jpg.begin(), jpg.begin() + static_cast<long>(sof));
    tables.push_back(0xFF);
    tables.push_back(0xD9);
    std::vector<uint8_t> image { 0xFF, 0xD8 };
    image.insert(image.end(), jpg.begin() + static_cast<long>(sof), jpg.end());
    Bitmap bm;
    ASSERT_TRUE(dec.decodeJpeg(image.data(), image.size(), tables, bm));
    std::vector<uint8_t> alpha(16, 128);
    auto z = zlibOf(alpha);
    ASSERT_TRUE(dec.applyAlpha(z.data(), z.size(), bm));
    EXPECT_EQ(bm.at(1, 1)[3], 128);
    EXPECT_NEAR(bm.at(1, 1)[0], 128, 3);
    EXPECT_FALSE(bm.opaque);
}

TEST(EngineFormat, PngDecodesPremultiplied)
{
    uint8_t rgba[] = { 255, 0, 0, 255, 0, 255, 0, 64 };
    png_image img {};
    img.version = PNG_IMAGE_VERSION;
    img.width = 2;
    img.height = 1;
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    ASSERT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, rgba, 0, nullptr));
    std::vector<uint8_t> png(size);
    ASSERT_TRUE(png_image_write_to_memory(&img, png.data(), &size, 0, rgba, 0, nullptr));
    Bitmap bm;
    ASSERT_TRUE(ImageDecoder().decodeImage(png.data(), png.size(), {}, bm));
    EXPECT_EQ(bm.at(0, 0)[0], 255);
    EXPECT_EQ(bm.at(1, 0)[3], 64);
    EXPECT_EQ(bm.at(1, 0)[1], 64);
}

TEST(EngineFormat, DamagedPngDataStillGivesAPictureOfTheHeadersSize)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(16) * 16 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<uint8_t>(i * 37 + 11);
    png_image img {};
    img.version = PNG_IMAGE_VERSION;
    img.width = 16;
    img.height = 16;
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    ASSERT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr));
    std::vector<uint8_t> png(size);
    ASSERT_TRUE(png_image_write_to_memory(&img, png.data(), &size, 0, rgba.data(), 0, nullptr));
    png.resize(size);
    struct Case {
        size_t keep;  // bytes of the file kept
        bool decodes;
    };
    // The signature and IHDR take 33 bytes; image data follows.
    const std::vector<Case> cases = { { png.size(), true }, { png.size() - 20, true }, { 60, true }, { 20, false } };
    for (const Case& c : cases) {
        Bitmap bm;
        const bool ok = ImageDecoder().decodeImage(png.data(), c.keep, {}, bm);
        EXPECT_EQ(ok, c.decodes) << c.keep;
        if (ok) {
            EXPECT_EQ(bm.width, 16) << c.keep;
            EXPECT_EQ(bm.height, 16) << c.keep;
        }
    }
}

TEST(EngineFormat, LongThinPicturesDecodeWhileTheAreaStaysBounded)
{
    struct Case {
        uint32_t w, h;
        size_t maxPixels;
        bool decodes;
    };
    const Case cases[] = {
        { 524288, 2, 32u << 20, true },
        { 2, 100000, 32u << 20, true },
        { 9000, 4, 32u << 20, true },
        { 4096, 4096, 1u << 20, false },  // over the budget
        { 300000, 2, 1u << 19, false },
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> rgba(static_cast<size_t>(c.w) * c.h * 4, 0);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = 200;
            rgba[i + 3] = 255;
        }
        png_image img {};
        img.version = PNG_IMAGE_VERSION;
        img.width = c.w;
        img.height = c.h;
        img.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        ASSERT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr));
        std::vector<uint8_t> png(size);
        ASSERT_TRUE(png_image_write_to_memory(&img, png.data(), &size, 0, rgba.data(), 0, nullptr));
        png.resize(size);
        ImageDecoder dec;
        dec.maxPixels = c.maxPixels;
        Bitmap bm;
        EXPECT_EQ(dec.decodeImage(png.data(), png.size(), {}, bm), c.decodes) << c.w << "x" << c.h;
        if (c.decodes) {
            EXPECT_EQ(bm.width, int(c.w));
            EXPECT_EQ(bm.height, int(c.h));
            EXPECT_EQ(bm.at(int(c.w) - 1, int(c.h) - 1)[0], 200);
        } else {
            EXPECT_TRUE(bm.pixels.empty());
        }
    }
}

TEST(EngineFormat, GifDecodesWithTransparency)
{
    // 2 x 2 GIF89a: palette black, red; pixels 1 0 / 0 1; index 0 transparent.
    const std::vector<uint8_t> gif = { 'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x80, 0, 0,  // screen, 2-colour table
        0, 0, 0, 255, 0, 0,                                                                  // palette
        0x21, 0xF9, 4, 0x01, 0, 0, 0, 0,                                                     // transparency: index 0
        0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0,                                                     // image 2x2
        2, 3, 0x0C, 0x10, 0x05, 0,                                                           // LZW: clear,1,0,0,1,end
        0x3B };
    Bitmap bm;
    ASSERT_TRUE(ImageDecoder().decodeGif(gif.data(), gif.size(), bm));
    ASSERT_EQ(bm.width, 2);
    EXPECT_EQ(bm.at(0, 0)[0], 255);
    EXPECT_EQ(bm.at(0, 0)[3], 255);
    EXPECT_EQ(bm.at(1, 0)[3], 0);
    EXPECT_EQ(bm.at(1, 1)[0], 255);
    EXPECT_FALSE(bm.opaque);
}

TEST(EngineFormat, LosslessFormats)
{
    ImageDecoder dec;
    struct Case {
        const char* name;
        int version;
        int format;
        std::vector<uint8_t> raw;  // after the colour table size
        bool tableSize;
        uint8_t expect[4];
    };
    // Format 3: table of 2 RGB colours, one row padded to 4 bytes, pixel index 1.
    std::vector<uint8_t> f3 { 10, 20, 30, 40, 50, 60, 1, 0, 0, 0 };
    // Format 4: 15-bit 0rrrrrgggggbbbbb big-endian, row padded to 4 bytes: pure red.
    std::vector<uint8_t> f4 { 0x7C, 0x00, 0, 0 };
    // Format 5, version 1: XRGB.
    std::vector<uint8_t> f5 { 0, 1, 2, 3 };
    // Format 5, version 2: premultiplied ARGB.
    std::vector<uint8_t> f52 { 128, 100, 50, 25 };
    const Case cases[] = {
        { "colour-mapped", 1, 3, f3, true, { 40, 50, 60, 255 } },
        { "15-bit", 1, 4, f4, false, { 255, 0, 0, 255 } },
        { "32-bit", 1, 5, f5, false, { 1, 2, 3, 255 } },
        { "32-bit alpha", 2, 5, f52, false, { 100, 50, 25, 128 } },
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> body { static_cast<uint8_t>(c.format), 1, 0, 1, 0 };
        if (c.tableSize)
            body.push_back(1);  // two colours
        auto z = zlibOf(c.raw);
        body.insert(body.end(), z.begin(), z.end());
        Bitmap bm;
        ASSERT_TRUE(dec.decodeLossless(body.data(), body.size(), c.version, bm)) << c.name;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(bm.at(0, 0)[k], c.expect[k]) << c.name << " channel " << k;
    }
    // A claimed size over the limit is refused before any allocation.
    std::vector<uint8_t> huge { 5, 0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x9C };
    Bitmap bm;
    EXPECT_FALSE(dec.decodeLossless(huge.data(), huge.size(), 2, bm));
}
