// Any text as a settings file: parsing never crashes, and whatever parses is
// written back in a form that parses to the same contents.
#include "platform/RegistryFile.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::RegistryFile file("HKEY_LOCAL_MACHINE");
    if (!file.Parse(text)) {
        if (!file.keys().empty())
            std::abort();
        return 0;
    }
    platform::RegistryFile again("HKEY_LOCAL_MACHINE");
    if (!again.Parse(file.Serialize()) || !(again.keys() == file.keys()))
        std::abort();
    return 0;
}
