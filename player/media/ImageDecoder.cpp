#include "player/media/ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace player {

namespace {

void finishOpacity(Bitmap& bm)
{
    bm.opaque = true;
    for (size_t i = 3; i < bm.pixels.size(); i += 4) {
        if (bm.pixels[i] != 255) {
            bm.opaque = false;
            break;
        }
    }
}

// ---- JPEG -----------------------------------------------------------------

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void jpegErrorExit(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void jpegSilence(j_common_ptr, int) { }
void jpegNoOutput(j_common_ptr) { }

// Kept free of C++ objects with destructors: libjpeg leaves through longjmp.
bool jpegDecode(const uint8_t* data, size_t size, uint8_t* rgbaOut, size_t capacity, int* outW, int* outH,
    size_t maxPixels, bool headerOnly)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    err.mgr.output_message = jpegNoOutput;
    JSAMPROW row = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(row);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    long w = cinfo.image_width, h = cinfo.image_height;
    if (w <= 0 || h <= 0 || w > kMaxBitmapSide || h > kMaxBitmapSide || static_cast<size_t>(w) * h > maxPixels) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    *outW = static_cast<int>(w);
    *outH = static_cast<int>(h);
    if (headerOnly) {
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    if (static_cast<size_t>(w) * h * 4 > capacity) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3 || static_cast<long>(cinfo.output_width) != w) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    row = static_cast<JSAMPROW>(std::malloc(static_cast<size_t>(w) * 3));
    if (!row) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        long y = cinfo.output_scanline;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            break;
        uint8_t* d = rgbaOut + static_cast<size_t>(y) * w * 4;
        for (long x = 0; x < w; ++x) {
            d[x * 4] = row[x * 3];
            d[x * 4 + 1] = row[x * 3 + 1];
            d[x * 4 + 2] = row[x * 3 + 2];
            d[x * 4 + 3] = 255;
        }
    }
    std::free(row);
    row = nullptr;
    jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// ---- GIF ------------------------------------------------------------------

struct GifReader {
    const uint8_t* d;
    size_t n;
    size_t p = 0;
    bool ok = true;
    uint8_t u8()
    {
        if (p >= n) {
            ok = false;
            return 0;
        }
        return d[p++];
    }
    uint16_t u16()
    {
        uint16_t lo = u8();
        return static_cast<uint16_t>(lo | (u8() << 8));
    }
    void skipBlocks()
    {
        while (ok) {
            uint8_t len = u8();
            if (len == 0)
                break;
            p += len;
            if (p > n)
                ok = false;
        }
    }
};

// Decodes GIF LZW data into `out` (count indices); returns how many were written.
size_t gifLzw(const std::vector<uint8_t>& data, int minCode, uint8_t* out, size_t count)
{
    if (minCode < 2 || minCode > 8)
        return 0;
    const int clear = 1 << minCode, end = clear + 1;
    std::vector<uint16_t> prefix(4096);
    std::vector<uint8_t> suffix(4096), stack(4097);
    int codeSize = minCode + 1, next = end + 1, prev = -1;
    uint8_t first = 0;
    for (int i = 0; i < clear; ++i)
        suffix[i] = static_cast<uint8_t>(i);
    size_t written = 0;
    uint32_t acc = 0;
    int bits = 0;
    size_t pos = 0;
    while (written < count) {
        while (bits < codeSize) {
            if (pos >= data.size())
                return written;
            acc |= static_cast<uint32_t>(data[pos++]) << bits;
            bits += 8;
        }
        int code = static_cast<int>(acc & ((1u << codeSize) - 1));
        acc >>= codeSize;
        bits -= codeSize;
        if (code == clear) {
            codeSize = minCode + 1;
            next = end + 1;
            prev = -1;
            continue;
        }
        if (code == end)
            break;
        if (prev < 0) {
            if (code >= clear)
                return written;
            out[written++] = static_cast<uint8_t>(code);
            first = static_cast<uint8_t>(code);
            prev = code;
            continue;
        }
        int cur = code;
        size_t sp = 0;
        if (code >= next) {
            if (code > next)
                return written;  // damaged stream
            stack[sp++] = first;
            cur = prev;
        }
        while (cur >= clear && sp < 4096) {
            stack[sp++] = suffix[cur];
            cur = prefix[cur];
        }
        if (cur >= clear)
            return written;
        stack[sp++] = static_cast<uint8_t>(cur);
        first = static_cast<uint8_t>(cur);
        while (sp > 0 && written < count)
            out[written++] = stack[--sp];
        if (next < 4096) {
            prefix[next] = static_cast<uint16_t>(prev);
            suffix[next] = first;
            ++next;
            if (next == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
        prev = code;
    }
    return written;
}

// ---- PNG ------------------------------------------------------------------

struct PngSource {
    const uint8_t* d;
    size_t n;
    size_t p;
};

}  // namespace

bool ImageDecoder::sizeOk(long w, long h) const
{
    return w > 0 && h > 0 && w <= kMaxBitmapSide && h <= kMaxBitmapSide && static_cast<size_t>(w) * h <= maxPixels;
}

std::vector<uint8_t> ImageDecoder::cleanJpeg(const uint8_t* data, size_t size, const std::vector<uint8_t>& tables)
{
    std::vector<uint8_t> in;
    in.reserve(tables.size() + size);
    in.insert(in.end(), tables.begin(), tables.end());
    in.insert(in.end(), data, data + size);
    std::vector<uint8_t> out;
    out.reserve(in.size() + 4);
    out.push_back(0xFF);
    out.push_back(0xD8);
    size_t i = 0;
    const size_t n = in.size();
    while (i + 1 < n) {
        if (in[i] != 0xFF) {
            ++i;
            continue;
        }
        uint8_t m = in[i + 1];
        if (m == 0xFF) {
            ++i;
            continue;
        }
        if (m == 0xD8 || m == 0xD9 || m == 0x00) {
            // Start/end markers are rebuilt once around the stream.
            i += 2;
            continue;
        }
        if ((m >= 0xD0 && m <= 0xD7) || m == 0x01) {
            out.push_back(0xFF);
            out.push_back(m);
            i += 2;
            continue;
        }
        if (i + 3 >= n)
            break;
        size_t len = (static_cast<size_t>(in[i + 2]) << 8) | in[i + 3];
        if (len < 2 || i + 2 + len > n)
            break;
        out.insert(out.end(), in.begin() + i, in.begin() + i + 2 + len);
        i += 2 + len;
        if (m == 0xDA) {
            // Entropy-coded data runs to the next marker that is not a stuffed byte or restart.
            size_t start = i;
            while (i + 1 < n && !(in[i] == 0xFF && in[i + 1] != 0x00 && !(in[i + 1] >= 0xD0 && in[i + 1] <= 0xD7)))
                ++i;
            if (i + 1 >= n)
                i = n;
            out.insert(out.end(), in.begin() + start, in.begin() + i);
        }
    }
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

bool ImageDecoder::decodeJpeg(const uint8_t* data, size_t size, const std::vector<uint8_t>& tables, Bitmap& out) const
{
    std::vector<uint8_t> clean = cleanJpeg(data, size, tables);
    int w = 0, h = 0;
    if (!jpegDecode(clean.data(), clean.size(), nullptr, 0, &w, &h, maxPixels, true))
        return false;
    out.width = w;
    out.height = h;
    out.pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    if (!jpegDecode(clean.data(), clean.size(), out.pixels.data(), out.pixels.size(), &w, &h, maxPixels, false)) {
        out = Bitmap {};
        return false;
    }
    out.opaque = true;
    return true;
}

bool ImageDecoder::decodePng(const uint8_t* data, size_t size, Bitmap& out) const
{
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size))
        return false;
    if (!sizeOk(img.width, img.height)) {
        png_image_free(&img);
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.pixels.assign(PNG_IMAGE_SIZE(img), 0);
    // Damaged image data after a readable header still gives a picture of the
    // header's size, holding what could be decoded (the rest transparent), as
    // the Flash Player shows such a file.
    if (!png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr))
        png_image_free(&img);
    for (size_t i = 0; i < out.pixels.size(); i += 4) {
        uint8_t a = out.pixels[i + 3];
        if (a != 255) {
            for (int c = 0; c < 3; ++c)
                out.pixels[i + c] = static_cast<uint8_t>((out.pixels[i + c] * a + 127) / 255);
        }
    }
    finishOpacity(out);
    return true;
}

bool ImageDecoder::decodeGif(const uint8_t* data, size_t size, Bitmap& out) const
{
    GifReader r { data, size };
    if (size < 13 || std::memcmp(data, "GIF8", 4) != 0)
        return false;
    r.p = 6;
    int sw = r.u16(), sh = r.u16();
    uint8_t flags = r.u8();
    r.u8();  // background index
    r.u8();  // aspect
    std::vector<uint8_t> global;
    if (flags & 0x80) {
        size_t n = 3u << ((flags & 7) + 1);
        if (r.p + n > size)
            return false;
        global.assign(data + r.p, data + r.p + n);
        r.p += n;
    }
    if (!sizeOk(sw, sh))
        return false;
    int transparent = -1;
    while (r.ok && r.p < size) {
        uint8_t b = r.u8();
        if (b == 0x21) {
            uint8_t label = r.u8();
            if (label == 0xF9) {
                uint8_t len = r.u8();
                size_t start = r.p;
                if (len >= 4) {
                    uint8_t f = r.u8();
                    r.u16();
                    uint8_t ti = r.u8();
                    if (f & 1)
                        transparent = ti;
                }
                r.p = start + len;
            }
            r.skipBlocks();
            continue;
        }
        if (b != 0x2C)
            break;
        int left = r.u16(), top = r.u16(), w = r.u16(), h = r.u16();
        uint8_t f = r.u8();
        std::vector<uint8_t> palette = global;
        if (f & 0x80) {
            size_t n = 3u << ((f & 7) + 1);
            if (r.p + n > size)
                return false;
            palette.assign(data + r.p, data + r.p + n);
            r.p += n;
        }
        bool interlaced = f & 0x40;
        int minCode = r.u8();
        std::vector<uint8_t> lzw;
        while (r.ok) {
            uint8_t len = r.u8();
            if (len == 0)
                break;
            if (r.p + len > size) {
                r.ok = false;
                break;
            }
            lzw.insert(lzw.end(), data + r.p, data + r.p + len);
            r.p += len;
        }
        if (w <= 0 || h <= 0 || !sizeOk(w, h))
            return false;
        std::vector<uint8_t> idx(static_cast<size_t>(w) * h, 0);
        gifLzw(lzw, minCode, idx.data(), idx.size());
        out.width = sw;
        out.height = sh;
        out.pixels.assign(static_cast<size_t>(sw) * sh * 4, 0);
        // Row order of interlaced pictures: every 8th from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
        std::vector<int> rows;
        if (interlaced) {
            for (int pass = 0; pass < 4; ++pass) {
                static const int start[] = { 0, 4, 2, 1 }, step[] = { 8, 8, 4, 2 };
                for (int y = start[pass]; y < h; y += step[pass])
                    rows.push_back(y);
            }
        } else {
            for (int y = 0; y < h; ++y)
                rows.push_back(y);
        }
        for (int i = 0; i < h; ++i) {
            int y = rows[i] + top;
            if (y < 0 || y >= sh)
                continue;
            for (int x = 0; x < w; ++x) {
                int px = x + left;
                if (px < 0 || px >= sw)
                    continue;
                int c = idx[static_cast<size_t>(i) * w + x];
                if (c == transparent || static_cast<size_t>(c) * 3 + 2 >= palette.size())
                    continue;
                uint8_t* d = &out.pixels[(static_cast<size_t>(y) * sw + px) * 4];
                d[0] = palette[c * 3];
                d[1] = palette[c * 3 + 1];
                d[2] = palette[c * 3 + 2];
                d[3] = 255;
            }
        }
        finishOpacity(out);
        return true;
    }
    return false;
}

bool ImageDecoder::decodeImage(const uint8_t* data, size_t size, const std::vector<uint8_t>& tables, Bitmap& out) const
{
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0)
        return decodePng(data, size, out);
    if (size >= 6 && std::memcmp(data, "GIF8", 4) == 0)
        return decodeGif(data, size, out);
    return decodeJpeg(data, size, tables, out);
}

bool ImageDecoder::inflate(const uint8_t* data, size_t size, size_t limit, std::vector<uint8_t>& out)
{
    out.assign(limit, 0);
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK)
        return false;
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(std::min<size_t>(size, 0x7FFFFFFF));
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(limit);
    int rc = ::inflate(&zs, Z_FINISH);
    size_t got = limit - zs.avail_out;
    inflateEnd(&zs);
    // Short or damaged data keeps what decoded (the rest stays zero).
    return rc == Z_STREAM_END || rc == Z_OK || rc == Z_BUF_ERROR || got > 0;
}

bool ImageDecoder::applyAlpha(const uint8_t* zdata, size_t size, Bitmap& bm) const
{
    size_t n = static_cast<size_t>(bm.width) * bm.height;
    std::vector<uint8_t> alpha;
    if (!inflate(zdata, size, n, alpha))
        return false;
    for (size_t i = 0; i < n; ++i) {
        uint8_t a = alpha[i];
        uint8_t* p = &bm.pixels[i * 4];
        // The colour planes are straight colour: premultiply.
        p[0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
        p[1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
        p[2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
        p[3] = a;
    }
    finishOpacity(bm);
    return true;
}

bool ImageDecoder::decodeLossless(const uint8_t* data, size_t size, int version, Bitmap& out) const
{
    if (size < 5)
        return false;
    int format = data[0];
    int w = data[1] | (data[2] << 8), h = data[3] | (data[4] << 8);
    if (!sizeOk(w, h))
        return false;
    size_t pos = 5;
    const bool alpha = version >= 2;
    out.width = w;
    out.height = h;
    out.pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    std::vector<uint8_t> raw;
    if (format == 3) {
        if (pos >= size)
            return false;
        int colors = data[pos++] + 1;
        size_t entry = alpha ? 4 : 3;
        size_t stride = (static_cast<size_t>(w) + 3) & ~size_t(3);
        if (!inflate(data + pos, size - pos, colors * entry + stride * h, raw))
            return false;
        const uint8_t* pal = raw.data();
        const uint8_t* px = raw.data() + colors * entry;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int c = px[static_cast<size_t>(y) * stride + x];
                uint8_t* d = &out.pixels[(static_cast<size_t>(y) * w + x) * 4];
                if (c >= colors)
                    continue;  // out-of-table indices stay transparent
                const uint8_t* e = pal + c * entry;
                d[3] = alpha ? e[3] : 255;
                d[0] = std::min(e[0], d[3]);
                d[1] = std::min(e[1], d[3]);
                d[2] = std::min(e[2], d[3]);
            }
        }
    } else if (format == 4) {
        size_t stride = (static_cast<size_t>(w) * 2 + 3) & ~size_t(3);
        if (!inflate(data + pos, size - pos, stride * h, raw))
            return false;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t* s = &raw[static_cast<size_t>(y) * stride + x * 2];
                uint16_t v = static_cast<uint16_t>((s[0] << 8) | s[1]);
                uint8_t* d = &out.pixels[(static_cast<size_t>(y) * w + x) * 4];
                int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
                d[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
                d[1] = static_cast<uint8_t>((g << 3) | (g >> 2));
                d[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
                d[3] = 255;
            }
        }
    } else if (format == 5) {
        size_t n = static_cast<size_t>(w) * h;
        if (!inflate(data + pos, size - pos, n * 4, raw))
            return false;
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* s = &raw[i * 4];
            uint8_t* d = &out.pixels[i * 4];
            uint8_t a = alpha ? s[0] : 255;
            d[0] = std::min(s[1], a);
            d[1] = std::min(s[2], a);
            d[2] = std::min(s[3], a);
            d[3] = a;
        }
    } else {
        out = Bitmap {};
        return false;
    }
    finishOpacity(out);
    return true;
}

}  // namespace player
