// Any bytes handed to the package reader: it either refuses them or gives a
// table whose every file is a plain name lying inside the bytes before it.
// Any bytes shown as a packed name come out as printable text without
// control bytes.

#include "publish/ByteSource.h"
#include "publish/PrintableName.h"
#include "publish/SfxPackageReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void CheckPrintable(std::string_view name)
{
    for (const char c : publish::PrintableName(name)) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckPrintable(std::string_view(reinterpret_cast<const char*>(data), size));
    publish::MemoryByteSource source({ data, size });
    const publish::SfxPackageContents read = publish::ReadSfxPackage(source);
    if (!read.ok)
        return 0;
    if (read.files.size() > 256 || read.tableOffset > size)
        __builtin_trap();
    for (const publish::SfxPackedFile& file : read.files) {
        if (!publish::IsSafePackedName(file.name))
            __builtin_trap();
        if (std::uint64_t { file.offset } + file.size > read.tableOffset)
            __builtin_trap();
        CheckPrintable(file.name);
    }
    return 0;
}
