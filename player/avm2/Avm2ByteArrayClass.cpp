// flash.utils.ByteArray: reading and writing numbers and text in either
// byte order, zlib and deflate compression, the bytes as elements, and the
// EOFError of reads past the end.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ByteArrayObject.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/avm2/Avm2Vm.h"

#include <zlib.h>

#include <cmath>
#include <cstring>

namespace player {

namespace {
// Longest byte array a movie may make.
constexpr uint64_t kMaxBytes = uint64_t(1) << 30;
}  // namespace

void Avm2ByteArrayObject::ensure(Avm2Vm& vm, uint64_t end)
{
    if (end <= bytes.size())
        return;
    if (end > kMaxBytes)
        vm.throwError(Avm2ErrorKind::Error, 1000);
    vm.heap().noteGrowth(static_cast<ptrdiff_t>(end - bytes.size()));
    bytes.resize(static_cast<size_t>(end), 0);
}

bool Avm2ByteArrayObject::getIndexed(Avm2Vm&, uint32_t index, Avm2Value& out)
{
    out = index < bytes.size() ? Avm2Value::fromInt(bytes[index]) : Avm2Value();
    return true;
}

bool Avm2ByteArrayObject::setIndexed(Avm2Vm& vm, uint32_t index, const Avm2Value& v)
{
    ensure(vm, static_cast<uint64_t>(index) + 1);
    bytes[index] = static_cast<uint8_t>(vm.toInt32(v));
    return true;
}

bool Avm2ByteArrayObject::hasIndexed(Avm2Vm&, uint32_t index)
{
    return index < bytes.size();
}

bool Avm2ByteArrayObject::deleteIndexed(Avm2Vm&, uint32_t)
{
    return false;
}

namespace {

Avm2ByteArrayObject* bytesOf(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2Object* o = self.objectOrNull();
    if (!o || o->kind() != Avm2ObjectKind::ByteArray)
        vm.throwError(Avm2ErrorKind::TypeError, 1004, { u"flash.utils.ByteArray" });
    return static_cast<Avm2ByteArrayObject*>(o);
}

Avm2Object* makeBytes(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2ByteArrayObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2Value init(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value();
}

[[noreturn]] void eof(Avm2Vm& vm)
{
    Avm2Value cls = vm.getDefinition(u"flash.errors::EOFError");
    Avm2Value a[2] = { vm.str("Error #2030: End of file was encountered."), Avm2Value::fromInt(2030) };
    vm.throwValue(vm.construct(cls, a, 2));
}

/// The next n bytes to read (EOFError when fewer are left).
const uint8_t* take(Avm2Vm& vm, Avm2ByteArrayObject* b, uint32_t n)
{
    if (b->position > b->bytes.size() || b->bytes.size() - b->position < n)
        eof(vm);
    const uint8_t* p = b->bytes.data() + b->position;
    b->position += n;
    return p;
}

uint64_t readUnsigned(Avm2Vm& vm, Avm2ByteArrayObject* b, uint32_t n)
{
    const uint8_t* p = take(vm, b, n);
    uint64_t v = 0;
    for (uint32_t i = 0; i < n; ++i)
        v |= static_cast<uint64_t>(p[b->littleEndian ? i : n - 1 - i]) << (8 * i);
    return v;
}

void put(Avm2Vm& vm, Avm2ByteArrayObject* b, const uint8_t* data, size_t n)
{
    b->ensure(vm, static_cast<uint64_t>(b->position) + n);
    if (n)
        std::memcpy(b->bytes.data() + b->position, data, n);
    b->position += static_cast<uint32_t>(n);
}

void writeUnsigned(Avm2Vm& vm, Avm2ByteArrayObject* b, uint64_t v, uint32_t n)
{
    uint8_t buf[8];
    for (uint32_t i = 0; i < n; ++i)
        buf[b->littleEndian ? i : n - 1 - i] = static_cast<uint8_t>(v >> (8 * i));
    put(vm, b, buf, n);
}

Avm2Value rBoolean(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(*take(vm, bytesOf(vm, s), 1) != 0);
}
Avm2Value rByte(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(static_cast<int8_t>(*take(vm, bytesOf(vm, s), 1)));
}
Avm2Value rUByte(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(*take(vm, bytesOf(vm, s), 1));
}
Avm2Value rShort(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(static_cast<int16_t>(readUnsigned(vm, bytesOf(vm, s), 2)));
}
Avm2Value rUShort(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(static_cast<int32_t>(readUnsigned(vm, bytesOf(vm, s), 2)));
}
Avm2Value rInt(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(static_cast<int32_t>(static_cast<uint32_t>(readUnsigned(vm, bytesOf(vm, s), 4))));
}
Avm2Value rUInt(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromUint(static_cast<uint32_t>(readUnsigned(vm, bytesOf(vm, s), 4)));
}
Avm2Value rFloat(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    uint32_t bits = static_cast<uint32_t>(readUnsigned(vm, bytesOf(vm, s), 4));
    float f;
    std::memcpy(&f, &bits, 4);
    return Avm2Value::number(f);
}
Avm2Value rDouble(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    uint64_t bits = readUnsigned(vm, bytesOf(vm, s), 8);
    double d;
    std::memcpy(&d, &bits, 8);
    return Avm2Value::number(d);
}

/// Bytes as text the way ByteArray reads them: UTF-8, or UTF-16 after its
/// byte order mark; a UTF-8 mark is skipped. `stopAtNul` ends the text at a NUL.
Avm2Value utf8Text(Avm2Vm& vm, const uint8_t* p, size_t n, bool stopAtNul = true)
{
    if (n >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
        bool little = p[0] == 0xFF;
        std::u16string out;
        for (size_t i = 2; i + 1 < n; i += 2)
            out.push_back(static_cast<char16_t>(little ? p[i] | (p[i + 1] << 8) : (p[i] << 8) | p[i + 1]));
        return Avm2Value::string(vm.newString(std::move(out)));
    }
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        p += 3;
        n -= 3;
    }
    size_t end = 0;
    while (end < n && (!stopAtNul || p[end] != 0))
        ++end;
    return Avm2Value::string(vm.newString(avm2utf::fromUtf8(p, end)));
}

Avm2Value rUTFBytes(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    uint32_t n = vm.toUint32(argAt(args, argc, 0));
    const uint8_t* p = take(vm, bytesOf(vm, s), n);
    return utf8Text(vm, p, n);
}
Avm2Value rUTF(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    Avm2ByteArrayObject* b = bytesOf(vm, s);
    uint32_t n = static_cast<uint32_t>(readUnsigned(vm, b, 2));
    return utf8Text(vm, take(vm, b, n), n);
}
Avm2Value rMultiByte(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    uint32_t n = vm.toUint32(argAt(args, argc, 0));
    const uint8_t* p = take(vm, bytesOf(vm, s), n);
    return utf8Text(vm, p, n);
}
Avm2Value rBytes(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    Avm2ByteArrayObject* b = bytesOf(vm, s);
    Avm2ByteArrayObject* into = bytesOf(vm, argAt(args, argc, 0));
    uint32_t offset = vm.toUint32(argAt(args, argc, 1));
    uint32_t n = argc > 2 ? vm.toUint32(args[2]) : 0;
    if (n == 0)
        n = b->position < b->bytes.size() ? static_cast<uint32_t>(b->bytes.size() - b->position) : 0;
    const uint8_t* p = take(vm, b, n);
    std::vector<uint8_t> copy(p, p + n);
    into->ensure(vm, static_cast<uint64_t>(offset) + n);
    if (n)
        std::memcpy(into->bytes.data() + offset, copy.data(), n);
    return Avm2Value();
}

Avm2Value wBoolean(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    writeUnsigned(vm, bytesOf(vm, s), vm.toBoolean(argAt(a, n, 0)) ? 1 : 0, 1);
    return Avm2Value();
}
Avm2Value wByte(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    writeUnsigned(vm, bytesOf(vm, s), static_cast<uint32_t>(vm.toInt32(argAt(a, n, 0))), 1);
    return Avm2Value();
}
Avm2Value wShort(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    writeUnsigned(vm, bytesOf(vm, s), static_cast<uint32_t>(vm.toInt32(argAt(a, n, 0))), 2);
    return Avm2Value();
}
Avm2Value wInt(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    writeUnsigned(vm, bytesOf(vm, s), static_cast<uint32_t>(vm.toInt32(argAt(a, n, 0))), 4);
    return Avm2Value();
}
Avm2Value wFloat(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    float f = static_cast<float>(vm.toNumber(argAt(a, n, 0)));
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    writeUnsigned(vm, bytesOf(vm, s), bits, 4);
    return Avm2Value();
}
Avm2Value wDouble(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    double d = vm.toNumber(argAt(a, n, 0));
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    writeUnsigned(vm, bytesOf(vm, s), bits, 8);
    return Avm2Value();
}
Avm2Value wUTFBytes(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    std::string u = vm.toString(argAt(a, n, 0))->utf8();
    put(vm, bytesOf(vm, s), reinterpret_cast<const uint8_t*>(u.data()), u.size());
    return Avm2Value();
}
Avm2Value wUTF(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    std::string u = vm.toString(argAt(a, n, 0))->utf8();
    if (u.size() > 65535)
        vm.throwError(Avm2ErrorKind::RangeError, 2006);
    Avm2ByteArrayObject* b = bytesOf(vm, s);
    writeUnsigned(vm, b, u.size(), 2);
    put(vm, b, reinterpret_cast<const uint8_t*>(u.data()), u.size());
    return Avm2Value();
}
Avm2Value wBytes(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    Avm2ByteArrayObject* b = bytesOf(vm, s);
    Avm2ByteArrayObject* from = bytesOf(vm, argAt(a, n, 0));
    uint32_t offset = vm.toUint32(argAt(a, n, 1));
    uint32_t len = n > 2 ? vm.toUint32(a[2]) : 0;
    if (offset > from->bytes.size())
        vm.throwError(Avm2ErrorKind::RangeError, 2006);
    if (len == 0)
        len = static_cast<uint32_t>(from->bytes.size() - offset);
    if (len > from->bytes.size() - offset)
        vm.throwError(Avm2ErrorKind::RangeError, 2006);
    std::vector<uint8_t> copy(from->bytes.begin() + offset, from->bytes.begin() + offset + len);
    put(vm, b, copy.data(), copy.size());
    return Avm2Value();
}

Avm2Value gLength(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromUint(static_cast<uint32_t>(bytesOf(vm, s)->bytes.size()));
}
Avm2Value sLength(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    Avm2ByteArrayObject* b = bytesOf(vm, s);
    uint32_t len = vm.toUint32(argAt(a, n, 0));
    if (len > b->bytes.size())
        b->ensure(vm, len);
    else
        b->bytes.resize(len);
    if (b->position > len)
        b->position = len;
    return Avm2Value();
}
Avm2Value gPosition(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromUint(bytesOf(vm, s)->position);
}
Avm2Value sPosition(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    bytesOf(vm, s)->position = vm.toUint32(argAt(a, n, 0));
    return Avm2Value();
}
Avm2Value gAvailable(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    Avm2ByteArrayObject* b = bytesOf(vm, s);
    return Avm2Value::fromUint(b->position < b->bytes.size() ? static_cast<uint32_t>(b->bytes.size() - b->position) : 0);
}
Avm2Value gEndian(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return vm.str(bytesOf(vm, s)->littleEndian ? "littleEndian" : "bigEndian");
}
Avm2Value sEndian(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    Avm2ByteArrayObject* b = bytesOf(vm, s);
    std::u16string_view e = vm.toString(argAt(a, n, 0))->view();
    if (e == u"littleEndian")
        b->littleEndian = true;
    else if (e == u"bigEndian")
        b->littleEndian = false;
    else
        vm.throwError(Avm2ErrorKind::ArgumentError, 2008, { u"type" });
    return Avm2Value();
}
Avm2Value gEncoding(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromUint(bytesOf(vm, s)->objectEncoding);
}
Avm2Value sEncoding(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    bytesOf(vm, s)->objectEncoding = vm.toUint32(argAt(a, n, 0)) == 0 ? 0 : 3;
    return Avm2Value();
}
Avm2Value clear(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    Avm2ByteArrayObject* b = bytesOf(vm, s);
    b->bytes.clear();
    b->bytes.shrink_to_fit();
    b->position = 0;
    return Avm2Value();
}
Avm2Value toString(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    Avm2ByteArrayObject* b = bytesOf(vm, s);
    return utf8Text(vm, b->bytes.data(), b->bytes.size(), false);
}

/// zlib (wbits 15), raw deflate (-15) or either with a header check.
bool inflateAll(const std::vector<uint8_t>& in, int wbits, std::vector<uint8_t>& out)
{
    z_stream z {};
    if (inflateInit2(&z, wbits) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    out.clear();
    int rc = Z_OK;
    uint8_t buf[16384];
    while (rc == Z_OK) {
        z.next_out = buf;
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), buf, buf + (sizeof buf - z.avail_out));
        if (out.size() > kMaxBytes)
            rc = Z_MEM_ERROR;
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

bool deflateAll(const std::vector<uint8_t>& in, int wbits, std::vector<uint8_t>& out)
{
    z_stream z {};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, wbits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    out.resize(deflateBound(&z, static_cast<uLong>(in.size())));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

bool rawAlgorithm(Avm2Vm& vm, const Avm2Value* a, uint32_t n)
{
    return n > 0 && !a[0].isNullish() && vm.toString(a[0])->view() == u"deflate";
}

template <bool Raw>
Avm2Value compress(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    Avm2ByteArrayObject* b = bytesOf(vm, s);
    std::vector<uint8_t> out;
    bool raw = Raw || rawAlgorithm(vm, a, n);
    if (deflateAll(b->bytes, raw ? -15 : 15, out)) {
        vm.heap().noteGrowth(static_cast<ptrdiff_t>(out.size()));
        b->bytes = std::move(out);
        b->position = static_cast<uint32_t>(b->bytes.size());
    }
    return Avm2Value();
}

template <bool Raw>
Avm2Value uncompress(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    Avm2ByteArrayObject* b = bytesOf(vm, s);
    std::vector<uint8_t> out;
    bool raw = Raw || rawAlgorithm(vm, a, n);
    if (!inflateAll(b->bytes, raw ? -15 : 15, out)) {
        Avm2Value cls = vm.getDefinition(u"flash.errors::IOError");
        Avm2Value args[2] = { vm.str("Error #2058: There was an error decompressing the data."), Avm2Value::fromInt(2058) };
        vm.throwValue(vm.construct(cls, args, 2));
    }
    vm.heap().noteGrowth(static_cast<ptrdiff_t>(out.size()));
    b->bytes = std::move(out);
    b->position = 0;
    return Avm2Value();
}

}  // namespace

void installByteArrayClass(Avm2Vm& vm)
{
    Avm2ClassBuilder io(vm, "flash.errors::IOError", vm.builtins().errorClasses[0], true);
    io.staticConst("length", Avm2Value::fromInt(1));
    Avm2ClassObject* ioError = io.done();
    Avm2ClassBuilder eof(vm, "flash.errors::EOFError", ioError, true);
    eof.staticConst("length", Avm2Value::fromInt(1));
    eof.done();
    Avm2ClassBuilder e(vm, "flash.utils::Endian", vm.builtins().objectClass, false, true);
    e.staticConst("BIG_ENDIAN", vm.str("bigEndian")).staticConst("LITTLE_ENDIAN", vm.str("littleEndian"));
    e.done();
    Avm2ClassBuilder b(vm, "flash.utils::ByteArray", vm.builtins().objectClass);
    b.factory(makeBytes)
        .init(init)
        .getter("length", gLength).setter("length", sLength)
        .getter("position", gPosition).setter("position", sPosition)
        .getter("bytesAvailable", gAvailable)
        .getter("endian", gEndian).setter("endian", sEndian)
        .getter("objectEncoding", gEncoding).setter("objectEncoding", sEncoding)
        .method("readBoolean", rBoolean, 0).method("readByte", rByte, 0).method("readUnsignedByte", rUByte, 0)
        .method("readShort", rShort, 0).method("readUnsignedShort", rUShort, 0).method("readInt", rInt, 0)
        .method("readUnsignedInt", rUInt, 0).method("readFloat", rFloat, 0).method("readDouble", rDouble, 0)
        .method("readUTF", rUTF, 0).method("readUTFBytes", rUTFBytes, 1).needs(1)
        .method("readMultiByte", rMultiByte, 2).needs(2)
        .method("readBytes", rBytes, 3).needs(1)
        .method("writeBoolean", wBoolean, 1).needs(1).method("writeByte", wByte, 1).needs(1)
        .method("writeShort", wShort, 1).needs(1).method("writeInt", wInt, 1).needs(1)
        .method("writeUnsignedInt", wInt, 1).needs(1).method("writeFloat", wFloat, 1).needs(1)
        .method("writeDouble", wDouble, 1).needs(1).method("writeUTF", wUTF, 1).needs(1)
        .method("writeUTFBytes", wUTFBytes, 1).needs(1).method("writeMultiByte", wUTFBytes, 2).needs(2)
        .method("writeBytes", wBytes, 3).needs(1)
        .method("clear", clear, 0)
        .method("compress", compress<false>, 1).method("uncompress", uncompress<false>, 1)
        .method("deflate", compress<true>, 0).method("inflate", uncompress<true>, 0)
        .method("toString", toString, 0)
        .staticVar("defaultObjectEncoding", Avm2Value::fromInt(3), Avm2Coercion::Uint);
    b.done();
}

}  // namespace player
