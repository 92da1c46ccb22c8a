// Errors the machine raises (with the Flash Player's numbers and texts), the
// call stack as stack traces show it, and the text of an uncaught error.

#include "player/avm2/Avm2Vm.h"

#include "player/avm2/Avm2AbcFile.h"
#include "player/avm2/Avm2AbcUnit.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2ErrorMessages.h"
#include "player/avm2/Avm2ErrorObject.h"
#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"

namespace player {

Avm2Value Avm2Vm::makeError(Avm2ErrorKind kind, int id, std::initializer_list<std::u16string> args)
{
    std::u16string msg = u"Error #" + avm2utf::ascii(std::to_string(id));
    if (const char* text = Avm2ErrorMessages::text(id)) {
        std::u16string t = avm2utf::fromUtf8(text);
        std::u16string filled;
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] == u'%' && i + 1 < t.size() && t[i + 1] >= u'1' && t[i + 1] <= u'9') {
                size_t n = static_cast<size_t>(t[i + 1] - u'1');
                if (n < args.size())
                    filled += *(args.begin() + n);
                ++i;
            } else {
                filled.push_back(t[i]);
            }
        }
        msg += u": " + filled;
    }
    Avm2ClassObject* cls = builtins_.errorClasses[static_cast<int>(kind)];
    if (!cls)
        cls = builtins_.errorClasses[0];
    Avm2Value a[2] = { Avm2Value::string(newString(std::move(msg))), Avm2Value::fromInt(id) };
    return constructClass(cls, a, 2);
}

void Avm2Vm::throwError(Avm2ErrorKind kind, int id, std::initializer_list<std::u16string> args)
{
    throw Avm2Exception { makeError(kind, id, args) };
}

namespace {

// A method whose ABC entry names no string shows as MethodInfo-N; one named
// by the empty string (what some compilers give function expressions) as
// Function/<anonymous>.
bool hasNameString(const Avm2Method* m)
{
    const Avm2AbcFile* file = m->unit->file.get();
    return file && m->index < file->methods.size() && file->methods[m->index].name != 0;
}

}  // namespace

std::u16string Avm2Vm::stackTrace()
{
    std::u16string out;
    for (size_t i = frames_.size(); i-- > 0;) {
        const Avm2CallFrame& f = frames_[i];
        if (!f.method)
            continue;
        out += u"\n\tat ";
        if (f.method->name && !f.method->name->empty())
            out += f.method->name->view();
        else if (f.method->unit && !hasNameString(f.method))
            out += u"MethodInfo-" + avm2utf::ascii(std::to_string(f.method->index));
        else
            out += u"Function/<anonymous>";
        out += u"()";
    }
    return out;
}

std::string Avm2Vm::uncaughtText(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    if (o && o->kind() == Avm2ObjectKind::Error) {
        auto* e = static_cast<Avm2ErrorObject*>(o);
        return toString(v)->utf8() + avm2utf::toUtf8(e->stack);
    }
    return toString(v)->utf8() + avm2utf::toUtf8(thrownStack);
}

}  // namespace player
