// Any bytes handed to the package reader: it either refuses them or gives a
// table whose every file is a plain name lying inside the bytes before it.

#include "publish/ByteSource.h"
#include "publish/SfxPackageReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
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
    }
    return 0;
}
