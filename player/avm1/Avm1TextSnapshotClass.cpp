#include "player/avm1/Avm1TextSnapshotClass.h"

#include "player/avm1/Avm1Function.h"
#include "player/avm1/Avm1Host.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/avm1/Avm1Object.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

namespace player {

namespace {

std::string utf8(const std::u32string& s)
{
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u32string utf32(const std::string& s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (n == 0 || i + n >= s.size()) {
            out += c;  // plain or cut short: taken as it is
            ++i;
            continue;
        }
        char32_t cp = n == 3 ? c & 0x07 : n == 2 ? c & 0x0F : c & 0x1F;
        for (size_t k = 1; k <= n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += cp;
        i += n + 1;
    }
    return out;
}

// The characters captured when the snapshot was made, and where lines start.
class Avm1TextSnapshotObject : public Avm1Object {
public:
    using Avm1Object::Avm1Object;
    bool valid = false;
    std::u32string chars;
    std::vector<bool> lineStart;  // per character: first of a line after the first
};

Avm1TextSnapshotObject* snapshotOf(Avm1CallArgs& c)
{
    auto* o = dynamic_cast<Avm1TextSnapshotObject*>(c.thisObject());
    return o && o->valid ? o : nullptr;
}

Avm1Value snapshotCtor(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    Avm1Object* proto = self ? self->proto() : nullptr;
    auto* o = c.vm.make<Avm1TextSnapshotObject>(proto);
    std::vector<std::u32string> lines;
    Avm1Object* clip = c.arg(0).asObject();
    // Only a clip, given alone, has text to read.
    if (c.size() == 1 && clip && clip->kind() == Avm1Kind::Clip && c.vm.host().staticText(clip, lines)) {
        o->valid = true;
        for (size_t i = 0; i < lines.size(); ++i)
            for (size_t k = 0; k < lines[i].size(); ++k) {
                o->chars += lines[i][k];
                o->lineStart.push_back(i > 0 && k == 0);
            }
    }
    if (self)
        for (auto& p : self->ownProperties())
            o->defineValue(p.name, p.value, p.flags);
    return Avm1Value(o);
}

Avm1Value snapshotGetCount(Avm1CallArgs& c)
{
    Avm1TextSnapshotObject* o = snapshotOf(c);
    if (!o || c.size() != 0)
        return {};
    return Avm1Value(static_cast<double>(o->chars.size()));
}

// getText(from, to[, includeLineEndings]): the characters from..to, at least one,
// both ends kept inside the text.
Avm1Value snapshotGetText(Avm1CallArgs& c)
{
    Avm1TextSnapshotObject* o = snapshotOf(c);
    if (!o || c.size() < 2 || c.size() > 3)
        return {};
    const int count = static_cast<int>(o->chars.size());
    if (count == 0)
        return Avm1Value(std::string());
    int from = std::clamp(c.vm.toInt32(c.arg(0)), 0, count - 1);
    int to = std::clamp(c.vm.toInt32(c.arg(1)), from + 1, count);
    bool lineEnds = c.size() == 3 && c.vm.toBoolean(c.arg(2));
    std::u32string out;
    for (int i = from; i < to; ++i) {
        if (lineEnds && i > from && o->lineStart[static_cast<size_t>(i)])
            out += U'\n';
        out += o->chars[static_cast<size_t>(i)];
    }
    return Avm1Value(utf8(out));
}

char32_t fold(char32_t c)
{
    return c < 0x10000 ? static_cast<char32_t>(std::towlower(static_cast<wint_t>(c))) : c;
}

// findText(start, text, caseSensitive): the first position at or after start where
// the text occurs, or -1.
Avm1Value snapshotFindText(Avm1CallArgs& c)
{
    Avm1TextSnapshotObject* o = snapshotOf(c);
    if (!o || c.size() != 3)
        return {};
    int start = c.vm.toInt32(c.arg(0));
    if (start < 0)
        return Avm1Value(-1.0);
    std::u32string want = utf32(c.vm.toString(c.arg(1)));
    bool exact = c.vm.toBoolean(c.arg(2));
    const std::u32string& hay = o->chars;
    if (want.empty() || want.size() > hay.size())
        return Avm1Value(-1.0);
    for (size_t i = static_cast<size_t>(start); i + want.size() <= hay.size(); ++i) {
        size_t k = 0;
        while (k < want.size() && (exact ? hay[i + k] == want[k] : fold(hay[i + k]) == fold(want[k])))
            ++k;
        if (k == want.size())
            return Avm1Value(static_cast<double>(i));
    }
    return Avm1Value(-1.0);
}

Avm1Value snapshotNothing(Avm1CallArgs&)
{
    return {};
}

Avm1Value snapshotGetSelected(Avm1CallArgs& c)
{
    return snapshotOf(c) && c.size() == 2 ? Avm1Value(false) : Avm1Value();
}

Avm1Value snapshotGetSelectedText(Avm1CallArgs& c)
{
    return snapshotOf(c) ? Avm1Value(std::string()) : Avm1Value();
}

Avm1Value snapshotHitTest(Avm1CallArgs& c)
{
    return snapshotOf(c) && c.size() >= 2 ? Avm1Value(-1.0) : Avm1Value();
}

// MovieClip.getTextSnapshot: whatever _global.TextSnapshot builds for the clip.
Avm1Value clipGetTextSnapshot(Avm1CallArgs& c)
{
    Avm1Value ctor = c.vm.global()->get(c.vm, "TextSnapshot");
    std::vector<Avm1Value> args { c.thisValue };
    return c.vm.construct(ctor, args);
}

}  // namespace

void avm1InstallTextSnapshot(Avm1Interpreter& vm, Avm1Object* movieClipProto)
{
    Avm1Function* ctor = vm.defineClass(vm.global(), "TextSnapshot", snapshotCtor, snapshotCtor, nullptr);
    Avm1Object* proto = ctor->get(vm, "prototype").asObject();
    // The methods are listed by for..in, newest first; movies before version 6 do not see them.
    const std::pair<const char*, Avm1NativeFn> methods[] = {
        {"getCount", snapshotGetCount}, {"setSelected", snapshotNothing}, {"getSelected", snapshotGetSelected},
        {"getText", snapshotGetText}, {"getSelectedText", snapshotGetSelectedText},
        {"hitTestTextNearPos", snapshotHitTest}, {"findText", snapshotFindText},
        {"setSelectColor", snapshotNothing}, {"getTextRunInfo", snapshotNothing},
    };
    for (const auto& [name, fn] : methods)
        vm.defineMethod(proto, name, fn, kAvm1Version6);
    if (movieClipProto)
        vm.defineMethod(movieClipProto, "getTextSnapshot", clipGetTextSnapshot);
}

}  // namespace player
