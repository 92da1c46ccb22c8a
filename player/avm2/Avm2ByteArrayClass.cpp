// flash.utils.ByteArray: length, position, bytesAvailable, endian and the
// read and write methods of numbers, booleans and text (UTF-8 with a length,
// bare UTF-8, a few named character sets), readBytes and writeBytes,
// compress and uncompress (zlib, deflate, lzma), toString and clear. Its
// objects (readObject, writeObject) are AMF (Avm2AmfCoder).

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2AmfCoder.h"
#include "player/avm2/Avm2ByteArrayObject.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2Engine.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/avm2/Avm2Vm.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace player {

namespace {

const char kEncodingKey = 0;

/// ByteArray.defaultObjectEncoding: the objectEncoding of new arrays.
class DefaultEncoding : public Avm2Cell {
public:
    uint32_t encoding = 3;
    size_t cellBytes() const override { return sizeof(*this); }
};

DefaultEncoding* defaultEncoding(Avm2Vm& vm)
{
    auto* d = static_cast<DefaultEncoding*>(vm.libraryState(&kEncodingKey));
    if (!d) {
        d = vm.heap().make<DefaultEncoding>();
        vm.setLibraryState(&kEncodingKey, d);
    }
    return d;
}

Avm2Object* makeByteArray(Avm2Vm& vm, Avm2ClassObject* cls)
{
    auto* b = vm.heap().make<Avm2ByteArrayObject>(cls->instanceTraits.get(), cls->prototype);
    b->objectEncoding = defaultEncoding(vm)->encoding;
    // A class linked to embedded data (DefineBinaryData) starts with its bytes.
    if (auto* engine = static_cast<Avm2Engine*>(vm.host); engine && cls->unit)
        if (const std::vector<uint8_t>* data = engine->embeddedBytes(cls))
            b->bytes() = *data;
    return b;
}

/// A String argument that must not be null (TypeError #2007 names it).
Avm2String* stringArg(Avm2Vm& vm, const Avm2Value& v, const char16_t* name)
{
    Avm2Value s = vm.coerceString(v);
    if (!s.isString())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { name });
    return s.asString();
}

Avm2ByteArrayObject* ba(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2ByteArrayObject* b = asByteArray(self);
    if (!b)
        vm.throwError(Avm2ErrorKind::TypeError, self.isNullish() ? 1009 : 1034,
            { vm.describe(self), u"flash.utils.ByteArray" });
    return b;
}

Avm2Value getLength(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromUint(ba(vm, self)->length());
}

Avm2Value setLength(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    ba(vm, self)->setLength(vm, vm.toUint32(argAt(args, argc, 0)));
    return Avm2Value();
}

Avm2Value getPosition(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromUint(ba(vm, self)->position);
}

Avm2Value setPosition(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    ba(vm, self)->position = vm.toUint32(argAt(args, argc, 0));
    return Avm2Value();
}

Avm2Value getAvailable(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromUint(ba(vm, self)->available());
}

Avm2Value getEndian(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return vm.str(ba(vm, self)->littleEndian ? "littleEndian" : "bigEndian");
}

Avm2Value setEndian(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2ByteArrayObject* b = ba(vm, self);
    std::u16string_view e = stringArg(vm, argAt(args, argc, 0), u"type")->view();
    if (e == u"littleEndian")
        b->littleEndian = true;
    else if (e == u"bigEndian")
        b->littleEndian = false;
    else
        vm.throwError(Avm2ErrorKind::ArgumentError, 2008, { u"type" });
    return Avm2Value();
}

Avm2Value getEncoding(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromUint(ba(vm, self)->objectEncoding);
}

Avm2Value setEncoding(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    uint32_t e = vm.toUint32(argAt(args, argc, 0));
    if (e != 0 && e != 3)
        vm.throwError(Avm2ErrorKind::ArgumentError, 2008, { u"objectEncoding" });
    ba(vm, self)->objectEncoding = e;
    return Avm2Value();
}

// --- numbers and booleans

Avm2Value readBoolean(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(*ba(vm, self)->take(vm, 1) != 0);
}

Avm2Value readByte(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(static_cast<int8_t>(*ba(vm, self)->take(vm, 1)));
}

Avm2Value readUnsignedByte(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(*ba(vm, self)->take(vm, 1));
}

Avm2Value readShort(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(static_cast<int16_t>(ba(vm, self)->readUnsigned(vm, 2)));
}

Avm2Value readUnsignedShort(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(static_cast<int32_t>(ba(vm, self)->readUnsigned(vm, 2)));
}

Avm2Value readInt(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(static_cast<int32_t>(ba(vm, self)->readUnsigned(vm, 4)));
}

Avm2Value readUnsignedInt(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromUint(ba(vm, self)->readUnsigned(vm, 4));
}

Avm2Value readFloat(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::number(ba(vm, self)->readFloat(vm));
}

Avm2Value readDouble(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::number(ba(vm, self)->readDouble(vm));
}

Avm2Value writeBoolean(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2ByteArrayObject* b = ba(vm, self);
    b->writeUnsigned(vm, vm.toBoolean(argAt(args, argc, 0)) ? 1 : 0, 1);
    return Avm2Value();
}

template <int Size>
Avm2Value writeInteger(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2ByteArrayObject* b = ba(vm, self);
    b->writeUnsigned(vm, static_cast<uint32_t>(vm.toInt32(argAt(args, argc, 0))), Size);
    return Avm2Value();
}

Avm2Value writeFloat(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2ByteArrayObject* b = ba(vm, self);
    b->writeFloat(vm, static_cast<float>(vm.toNumber(argAt(args, argc, 0))));
    return Avm2Value();
}

Avm2Value writeDouble(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2ByteArrayObject* b = ba(vm, self);
    b->writeDouble(vm, vm.toNumber(argAt(args, argc, 0)));
    return Avm2Value();
}

// --- text

std::string textArg(Avm2Vm& vm, const Avm2Value& v)
{
    return avm2utf::toUtf8(stringArg(vm, v, u"value")->view());
}

Avm2Value readUTF(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2ByteArrayObject* b = ba(vm, self);
    uint32_t n = b->readUnsigned(vm, 2);
    const uint8_t* p = b->take(vm, n);
    return Avm2Value::string(vm.newString(Avm2ByteArrayObject::decodeUtf8(p, n)));
}

Avm2Value readUTFBytes(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2ByteArrayObject* b = ba(vm, self);
    uint32_t n = vm.toUint32(argAt(args, argc, 0));
    const uint8_t* p = b->take(vm, n);
    return Avm2Value::string(vm.newString(Avm2ByteArrayObject::decodeUtf8(p, n)));
}

Avm2Value writeUTF(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2ByteArrayObject* b = ba(vm, self);
    std::string s = textArg(vm, argAt(args, argc, 0));
    if (s.size() > 65535)
        vm.throwError(Avm2ErrorKind::RangeError, 2006);
    b->writeUnsigned(vm, static_cast<uint32_t>(s.size()), 2);
    b->put(vm, reinterpret_cast<const uint8_t*>(s.data()), s.size());
    return Avm2Value();
}

Avm2Value writeUTFBytes(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2ByteArrayObject* b = ba(vm, self);
    std::string s = textArg(vm, argAt(args, argc, 0));
    b->put(vm, reinterpret_cast<const uint8_t*>(s.data()), s.size());
    return Avm2Value();
}

/// The character sets of readMultiByte and writeMultiByte the player names:
/// the UTF-16 ones, Latin-1 and ASCII; any other is read as UTF-8.
enum class Charset { Utf8, Utf16Le, Utf16Be, Latin1 };

Charset charsetOf(Avm2Vm& vm, const Avm2Value& v)
{
    std::u16string n(stringArg(vm, v, u"charSet")->view());
    for (char16_t& c : n)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    if (n == u"unicode" || n == u"utf-16" || n == u"utf-16le")
        return Charset::Utf16Le;
    if (n == u"unicodefffe" || n == u"utf-16be")
        return Charset::Utf16Be;
    if (n == u"iso-8859-1" || n == u"latin1" || n == u"us-ascii" || n == u"ascii" || n == u"windows-1252")
        return Charset::Latin1;
    return Charset::Utf8;
}

Avm2Value readMultiByte(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2ByteArrayObject* b = ba(vm, self);
    uint32_t n = vm.toUint32(argAt(args, argc, 0));
    Charset cs = charsetOf(vm, argAt(args, argc, 1));
    const uint8_t* p = b->take(vm, n);
    std::u16string out;
    switch (cs) {
    case Charset::Utf8:
        out = Avm2ByteArrayObject::decodeUtf8(p, n);
        break;
    case Charset::Latin1:
        for (uint32_t i = 0; i < n && p[i]; ++i)
            out.push_back(p[i]);
        break;
    case Charset::Utf16Le:
    case Charset::Utf16Be:
        for (uint32_t i = 0; i + 1 < n; i += 2) {
            char16_t c = cs == Charset::Utf16Le ? static_cast<char16_t>(p[i] | (p[i + 1] << 8))
                                                : static_cast<char16_t>((p[i] << 8) | p[i + 1]);
            if (c == 0)
                break;
            out.push_back(c);
        }
        break;
    }
    return Avm2Value::string(vm.newString(std::move(out)));
}

Avm2Value writeMultiByte(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2ByteArrayObject* b = ba(vm, self);
    std::u16string_view s = stringArg(vm, argAt(args, argc, 0), u"value")->view();
    Charset cs = charsetOf(vm, argAt(args, argc, 1));
    std::string out;
    switch (cs) {
    case Charset::Utf8:
        out = avm2utf::toUtf8(s);
        break;
    case Charset::Latin1:
        for (char16_t c : s)
            out.push_back(static_cast<char>(c < 256 ? c : '?'));
        break;
    case Charset::Utf16Le:
    case Charset::Utf16Be:
        for (char16_t c : s) {
            char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
            out.push_back(cs == Charset::Utf16Le ? lo : hi);
            out.push_back(cs == Charset::Utf16Le ? hi : lo);
        }
        break;
    }
    b->put(vm, reinterpret_cast<const uint8_t*>(out.data()), out.size());
    return Avm2Value();
}

// --- bytes

Avm2Value readBytes(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2ByteArrayObject* b = ba(vm, self);
    Avm2ByteArrayObject* into = ba(vm, argAt(args, argc, 0));
    uint32_t offset = vm.toUint32(argAt(args, argc, 1));
    uint32_t n = vm.toUint32(argAt(args, argc, 2));
    if (n == 0)
        n = b->available();
    std::vector<uint8_t> copy;
    const uint8_t* p = b->take(vm, n);
    copy.assign(p, p + n);
    into->ensureLength(vm, static_cast<uint64_t>(offset) + n);
    if (n)
        std::memcpy(into->bytes().data() + offset, copy.data(), n);
    return Avm2Value();
}

Avm2Value writeBytes(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2ByteArrayObject* b = ba(vm, self);
    Avm2ByteArrayObject* from = ba(vm, argAt(args, argc, 0));
    uint32_t offset = vm.toUint32(argAt(args, argc, 1));
    uint32_t n = vm.toUint32(argAt(args, argc, 2));
    if (offset > from->length())
        vm.throwError(Avm2ErrorKind::RangeError, 2006);
    if (n == 0)
        n = from->length() - offset;
    if (static_cast<uint64_t>(offset) + n > from->length())
        vm.throwError(Avm2ErrorKind::RangeError, 2006);
    std::vector<uint8_t> copy(from->bytes().begin() + offset, from->bytes().begin() + offset + n);
    b->put(vm, copy.data(), copy.size());
    return Avm2Value();
}

Avm2Value clear(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2ByteArrayObject* b = ba(vm, self);
    b->bytes().clear();
    b->bytes().shrink_to_fit();
    b->position = 0;
    return Avm2Value();
}

Avm2Value toString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::string(vm.newString(ba(vm, self)->text()));
}

Avm2Value toJson(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return vm.str("ByteArray");
}

// --- compression

enum class Algorithm { Zlib, Deflate, Lzma };

/// The algorithm argument: zlib when absent; null is TypeError #2007, a name
/// the player does not know fails as damaged data would (IOError #2058).
Algorithm algorithmOf(Avm2Vm& vm, const Avm2Value* args, uint32_t argc)
{
    if (argc == 0)
        return Algorithm::Zlib;
    std::u16string_view a = stringArg(vm, args[0], u"algorithm")->view();
    if (a == u"zlib")
        return Algorithm::Zlib;
    if (a == u"deflate")
        return Algorithm::Deflate;
    if (a == u"lzma")
        return Algorithm::Lzma;
    throwFlashError(vm, "IOError", 2058);
}

bool zlibCompress(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, bool raw)
{
    z_stream z {};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, raw ? -15 : 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    out.resize(deflateBound(&z, static_cast<uLong>(in.size())) + 16);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int r = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return r == Z_STREAM_END;
}

/// Inflates at most `limit` bytes; false for damaged data or a result past the limit.
bool zlibUncompress(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, bool raw, size_t limit)
{
    z_stream z {};
    if (inflateInit2(&z, raw ? -15 : 15) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    out.clear();
    uint8_t chunk[65536];
    int r = Z_OK;
    while (r != Z_STREAM_END) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        r = inflate(&z, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END && !(r == Z_BUF_ERROR && z.avail_in > 0))
            break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
        if (out.size() > limit || (r == Z_BUF_ERROR && z.avail_out == sizeof chunk))
            break;
        if (z.avail_in == 0 && r != Z_STREAM_END && z.avail_out != 0)
            break;
    }
    inflateEnd(&z);
    return r == Z_STREAM_END && out.size() <= limit;
}

// The player's LZMA layout: the 5 property bytes, the uncompressed length in 4
// bytes (little-endian), then the raw LZMA stream.
bool lzmaCompress(const std::vector<uint8_t>& in, std::vector<uint8_t>& out)
{
    lzma_options_lzma opt;
    if (lzma_lzma_preset(&opt, 6))
        return false;
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&s, &opt) != LZMA_OK)
        return false;
    std::vector<uint8_t> alone(in.size() + in.size() / 3 + 256);
    s.next_in = in.data();
    s.avail_in = in.size();
    s.next_out = alone.data();
    s.avail_out = alone.size();
    lzma_ret r = lzma_code(&s, LZMA_FINISH);
    alone.resize(s.total_out);
    lzma_end(&s);
    if (r != LZMA_STREAM_END || alone.size() < 13)
        return false;
    // The .lzma header has 5 property bytes and an 8-byte length.
    out.assign(alone.begin(), alone.begin() + 5);
    uint32_t n = static_cast<uint32_t>(in.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(n >> (8 * i)));
    out.insert(out.end(), alone.begin() + 13, alone.end());
    return true;
}

bool lzmaUncompress(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, size_t limit)
{
    if (in.size() < 9)
        return false;
    uint32_t n = static_cast<uint32_t>(in[5]) | (in[6] << 8) | (in[7] << 16) | (static_cast<uint32_t>(in[8]) << 24);
    if (n > limit)
        return false;
    std::vector<uint8_t> alone(in.begin(), in.begin() + 5);
    for (int i = 0; i < 8; ++i)
        alone.push_back(i < 4 ? static_cast<uint8_t>(n >> (8 * i)) : 0);
    alone.insert(alone.end(), in.begin() + 9, in.end());
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&s, UINT64_MAX) != LZMA_OK)
        return false;
    out.assign(n, 0);
    s.next_in = alone.data();
    s.avail_in = alone.size();
    s.next_out = out.data();
    s.avail_out = out.size();
    lzma_ret r = lzma_code(&s, LZMA_FINISH);
    bool ok = (r == LZMA_STREAM_END || r == LZMA_OK) && s.total_out == n;
    lzma_end(&s);
    return ok;
}

Avm2Value compress(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2ByteArrayObject* b = ba(vm, self);
    Algorithm a = algorithmOf(vm, args, argc);
    std::vector<uint8_t> out;
    bool ok = a == Algorithm::Lzma ? lzmaCompress(b->bytes(), out) : zlibCompress(b->bytes(), out, a == Algorithm::Deflate);
    if (!ok)
        throwFlashError(vm, "IOError", 2058);
    b->setLength(vm, 0);
    b->put(vm, out.data(), out.size());
    return Avm2Value();
}

Avm2Value uncompress(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2ByteArrayObject* b = ba(vm, self);
    Algorithm a = algorithmOf(vm, args, argc);
    if (b->length() == 0)
        return Avm2Value();
    size_t inUse = vm.heap().bytesInUse();
    size_t limit = inUse < vm.limits().maxHeapBytes ? vm.limits().maxHeapBytes - inUse : 0;
    std::vector<uint8_t> out;
    bool ok = a == Algorithm::Lzma ? lzmaUncompress(b->bytes(), out, limit)
                                   : zlibUncompress(b->bytes(), out, a == Algorithm::Deflate, limit);
    if (!ok)
        throwFlashError(vm, "IOError", 2058);
    b->setLength(vm, 0);
    b->put(vm, out.data(), out.size());
    b->position = 0;
    return Avm2Value();
}

Avm2Value deflateBytes(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Value a = vm.str("deflate");
    return compress(vm, self, &a, 1);
}

Avm2Value inflateBytes(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Value a = vm.str("deflate");
    return uncompress(vm, self, &a, 1);
}

// --- objects

Avm2Value readObject(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2ByteArrayObject* b = ba(vm, self);
    return Avm2AmfCoder::read(vm, *b);
}

Avm2Value writeObject(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2ByteArrayObject* b = ba(vm, self);
    Avm2AmfCoder::write(vm, *b, argAt(args, argc, 0));
    return Avm2Value();
}

Avm2Value getDefaultEncoding(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromUint(defaultEncoding(vm)->encoding);
}

Avm2Value setDefaultEncoding(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    uint32_t e = vm.toUint32(argAt(args, argc, 0));
    if (e != 0 && e != 3)
        vm.throwError(Avm2ErrorKind::ArgumentError, 2008, { u"objectEncoding" });
    defaultEncoding(vm)->encoding = e;
    return Avm2Value();
}

}  // namespace

void installByteArrayClass(Avm2Vm& vm)
{
    Avm2ClassBuilder b(vm, "flash.utils::ByteArray", vm.builtins().objectClass);
    b.factory(makeByteArray)
        .getter("length", getLength)
        .setter("length", setLength)
        .getter("position", getPosition)
        .setter("position", setPosition)
        .getter("bytesAvailable", getAvailable)
        .getter("endian", getEndian)
        .setter("endian", setEndian)
        .getter("objectEncoding", getEncoding)
        .setter("objectEncoding", setEncoding)
        .staticGetter("defaultObjectEncoding", getDefaultEncoding)
        .staticSetter("defaultObjectEncoding", setDefaultEncoding)
        .method("readBoolean", readBoolean, 0)
        .method("readByte", readByte, 0)
        .method("readUnsignedByte", readUnsignedByte, 0)
        .method("readShort", readShort, 0)
        .method("readUnsignedShort", readUnsignedShort, 0)
        .method("readInt", readInt, 0)
        .method("readUnsignedInt", readUnsignedInt, 0)
        .method("readFloat", readFloat, 0)
        .method("readDouble", readDouble, 0)
        .method("readUTF", readUTF, 0)
        .method("readUTFBytes", readUTFBytes, 1)
        .needs(1)
        .method("readMultiByte", readMultiByte, 2)
        .needs(2)
        .method("readBytes", readBytes, 3)
        .needs(1)
        .method("readObject", readObject, 0)
        .method("writeBoolean", writeBoolean, 1)
        .needs(1)
        .method("writeByte", writeInteger<1>, 1)
        .needs(1)
        .method("writeShort", writeInteger<2>, 1)
        .needs(1)
        .method("writeInt", writeInteger<4>, 1)
        .needs(1)
        .method("writeUnsignedInt", writeInteger<4>, 1)
        .needs(1)
        .method("writeFloat", writeFloat, 1)
        .needs(1)
        .method("writeDouble", writeDouble, 1)
        .needs(1)
        .method("writeUTF", writeUTF, 1)
        .needs(1)
        .method("writeUTFBytes", writeUTFBytes, 1)
        .needs(1)
        .method("writeMultiByte", writeMultiByte, 2)
        .needs(2)
        .method("writeBytes", writeBytes, 3)
        .needs(1)
        .method("writeObject", writeObject, 1)
        .needs(1)
        .method("compress", compress, 1)
        .method("uncompress", uncompress, 1)
        .method("deflate", deflateBytes, 0)
        .method("inflate", inflateBytes, 0)
        .method("clear", clear, 0)
        .method("toString", toString, 0)
        .protoMethod("toJSON", toJson, 1);
    b.done();
}

}  // namespace player
