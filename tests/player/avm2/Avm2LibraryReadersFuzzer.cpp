// Runs random bytes through the class library's readers of outside data:
// ByteArray.readObject in AMF3 and AMF0, uncompress in its three formats,
// the UTF readers and toString, JSON.parse, and XML text (E4X and
// XMLDocument). Each must end in a value or a script error, within the
// memory budget.
#include "player/avm2/Avm2ByteArrayObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    using namespace player;
    Avm2Vm vm(13);
    vm.limits().maxHeapBytes = 64u << 20;
    vm.setTraceSink([](const std::string&) { });
    const uint8_t mode = data[0];
    vm.runTopLevel([&] {
        Avm2Value ba = vm.construct(vm.getDefinition(u"flash.utils::ByteArray"), nullptr, 0);
        Avm2Vm::Root keep(vm, ba);
        Avm2ByteArrayObject* b = asByteArray(ba);
        if (!b)
            __builtin_trap();
        b->bytes().assign(data + 1, data + size);
        auto call = [&](const char* method, std::initializer_list<Avm2Value> args = {}) {
            return vm.callProperty(ba, vm.publicName(vm.name(method)), args.begin(),
                static_cast<uint32_t>(args.size()), false);
        };
        switch (mode % 7) {
        case 0:
        case 1:
            b->objectEncoding = mode % 7 == 0 ? 3 : 0;
            for (int i = 0; i < 64 && b->available() > 0; ++i)
                call("readObject");
            break;
        case 2: {
            const char* algorithms[] = { "zlib", "deflate", "lzma" };
            call("uncompress", { vm.str(algorithms[(mode / 7) % 3]) });
            call("toString");
            break;
        }
        case 3:
            call("toString");
            while (b->available() > 0)
                call("readUTF");
            break;
        case 4: {
            Avm2Value text = call("toString");
            Avm2Value json = vm.getDefinition(u"JSON");
            vm.callProperty(json, vm.publicName(vm.name("parse")), &text, 1, false);
            break;
        }
        case 5: {
            // The text as E4X and as a legacy XMLDocument, printed again.
            Avm2Value text = call("toString");
            Avm2Value doc = vm.construct(vm.getDefinition(u"flash.xml::XMLDocument"), &text, 1);
            vm.callProperty(doc, vm.publicName(vm.name("toString")), nullptr, 0, false);
            Avm2Value x = vm.construct(vm.getDefinition(u"XML"), &text, 1);
            vm.callProperty(x, vm.publicName(vm.name("toXMLString")), nullptr, 0, false);
            break;
        }
        default:
            call("readMultiByte", { Avm2Value::fromUint(b->length()), vm.str(mode & 0x80 ? "utf-16" : "utf-8") });
            break;
        }
    });
    return 0;
}
