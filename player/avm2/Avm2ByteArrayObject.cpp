#include "player/avm2/Avm2ByteArrayObject.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2Heap.h"
#include "player/avm2/Avm2Vm.h"

#include <algorithm>
#include <cstring>

namespace player {

void Avm2ByteArrayObject::ensureLength(Avm2Vm& vm, uint64_t n)
{
    if (n <= bytes_.size())
        return;
    uint64_t extra = n - bytes_.size();
    if (n > 0xFFFFFFFFull || vm.heap().bytesInUse() + extra > vm.limits().maxHeapBytes)
        vm.throwError(Avm2ErrorKind::Error, 1000);
    size_t before = bytes_.capacity();
    if (bytes_.capacity() < n)
        bytes_.reserve(static_cast<size_t>(std::max<uint64_t>(n, std::min<uint64_t>(bytes_.capacity() * 2, 0xFFFFFFFFull))));
    bytes_.resize(static_cast<size_t>(n), 0);
    vm.heap().noteGrowth(static_cast<ptrdiff_t>(bytes_.capacity() - before));
}

void Avm2ByteArrayObject::setLength(Avm2Vm& vm, uint64_t n)
{
    if (position > n)
        position = static_cast<uint32_t>(n);
    if (n > bytes_.size()) {
        ensureLength(vm, n);
        return;
    }
    bytes_.resize(static_cast<size_t>(n));
}

const uint8_t* Avm2ByteArrayObject::take(Avm2Vm& vm, uint32_t n)
{
    if (available() < n)
        throwFlashError(vm, "EOFError", 2030);
    const uint8_t* p = bytes_.data() + position;
    position += n;
    return p;
}

void Avm2ByteArrayObject::put(Avm2Vm& vm, const uint8_t* p, size_t n)
{
    uint64_t end = static_cast<uint64_t>(position) + n;
    ensureLength(vm, end);
    if (n)
        std::memmove(bytes_.data() + position, p, n);
    position = static_cast<uint32_t>(end);
}

uint32_t Avm2ByteArrayObject::readUnsigned(Avm2Vm& vm, int size)
{
    const uint8_t* p = take(vm, static_cast<uint32_t>(size));
    uint32_t v = 0;
    for (int i = 0; i < size; ++i) {
        int at = littleEndian ? size - 1 - i : i;
        v = (v << 8) | p[at];
    }
    return v;
}

void Avm2ByteArrayObject::writeUnsigned(Avm2Vm& vm, uint32_t v, int size)
{
    uint8_t b[4];
    for (int i = 0; i < size; ++i) {
        int at = littleEndian ? i : size - 1 - i;
        b[at] = static_cast<uint8_t>(v >> (8 * i));
    }
    put(vm, b, static_cast<size_t>(size));
}

double Avm2ByteArrayObject::readDouble(Avm2Vm& vm)
{
    uint64_t hi = readUnsigned(vm, 4), lo = readUnsigned(vm, 4);
    uint64_t bits = littleEndian ? (lo << 32) | hi : (hi << 32) | lo;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

void Avm2ByteArrayObject::writeDouble(Avm2Vm& vm, double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    uint32_t hi = static_cast<uint32_t>(bits >> 32), lo = static_cast<uint32_t>(bits);
    writeUnsigned(vm, littleEndian ? lo : hi, 4);
    writeUnsigned(vm, littleEndian ? hi : lo, 4);
}

float Avm2ByteArrayObject::readFloat(Avm2Vm& vm)
{
    uint32_t bits = readUnsigned(vm, 4);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void Avm2ByteArrayObject::writeFloat(Avm2Vm& vm, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    writeUnsigned(vm, bits, 4);
}

std::u16string Avm2ByteArrayObject::decodeUtf8(const uint8_t* p, size_t n, bool stopAtZero)
{
    size_t i = 0;
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        i = 3;
    std::u16string out;
    out.reserve(n - i);
    while (i < n && !(stopAtZero && p[i] == 0)) {
        uint8_t c = p[i];
        uint32_t cp = c;
        // Every byte from F0 up leads four bytes (of its low three bits), as the player reads them.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c >= 0x80 && c < 0xC0)
            extra = -1;
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < n;
        if (ok && extra > 0) {
            cp = c & (0x3F >> extra);
            for (int k = 1; k <= extra; ++k) {
                uint8_t d = p[i + static_cast<size_t>(k)];
                if ((d & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                cp = (cp << 6) | (d & 0x3F);
            }
            // Overlong forms are no sequence; a surrogate's three bytes are one.
            static const uint32_t least[4] = { 0, 0x80, 0x800, 0x10000 };
            if (cp < least[extra] || cp > 0x10FFFF)
                ok = false;
        }
        if (!ok) {
            // A byte that starts no sequence stands for itself.
            out.push_back(c);
            ++i;
            continue;
        }
        i += static_cast<size_t>(extra) + 1;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::u16string Avm2ByteArrayObject::text() const
{
    const uint8_t* p = bytes_.data();
    size_t n = bytes_.size();
    if (n >= 2 && ((p[0] == 0xFE && p[1] == 0xFF) || (p[0] == 0xFF && p[1] == 0xFE))) {
        bool big = p[0] == 0xFE;
        std::u16string out;
        for (size_t i = 2; i + 1 < n; i += 2) {
            char16_t c = big ? static_cast<char16_t>((p[i] << 8) | p[i + 1]) : static_cast<char16_t>((p[i + 1] << 8) | p[i]);
            out.push_back(c);
        }
        return out;
    }
    return decodeUtf8(p, n, false);
}

bool Avm2ByteArrayObject::getIndexed(Avm2Vm&, uint32_t index, Avm2Value& out)
{
    out = index < bytes_.size() ? Avm2Value::fromInt(bytes_[index]) : Avm2Value();
    return true;
}

bool Avm2ByteArrayObject::setIndexed(Avm2Vm& vm, uint32_t index, const Avm2Value& v)
{
    uint8_t b = static_cast<uint8_t>(vm.toInt32(v));
    ensureLength(vm, static_cast<uint64_t>(index) + 1);
    bytes_[index] = b;
    return true;
}

bool Avm2ByteArrayObject::hasIndexed(Avm2Vm&, uint32_t index)
{
    return index < bytes_.size();
}

bool Avm2ByteArrayObject::deleteIndexed(Avm2Vm&, uint32_t)
{
    return false;
}

size_t Avm2ByteArrayObject::cellBytes() const
{
    return Avm2Object::cellBytes() + sizeof(*this) - sizeof(Avm2Object) + bytes_.capacity();
}

}  // namespace player
