#include "publish/SfxPackageReader.h"

#include "publish/PrintableName.h"
#include "publish/SfxFormat.h"

#include <cstring>

namespace publish {

namespace {

SfxPackageContents Refused(std::string message)
{
    SfxPackageContents result;
    result.error = std::move(message);
    return result;
}

// Names in messages are cut short: a damaged table can hold anything.
std::string Printable(std::string_view name)
{
    std::string out = PrintableName(name.substr(0, 64));
    if (name.size() > 64)
        out += "...";
    return out;
}

} // namespace

bool IsSafePackedName(std::string_view name)
{
    if (name.empty() || name.size() > kSfxMaxNameLength || name == "." || name == "..")
        return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

SfxPackageContents ReadSfxPackage(const ByteSource& package)
{
    const std::uint64_t size = package.Size();
    std::uint8_t trailer[kSfxTrailerSize];
    if (size < kSfxTrailerSize || !package.ReadAt(size - kSfxTrailerSize, trailer, sizeof trailer))
        return Refused("not a package: the file is too short to hold the end marker");
    if (std::memcmp(trailer + 4, kSfxEndMarker, kSfxEndMarkerSize) != 0)
        return Refused("not a package: the end marker \"!TOKA_SFX!\" is missing");
    const std::uint32_t count = ReadLe32(trailer);
    if (count > static_cast<std::uint32_t>(kSfxMaxFiles))
        return Refused("damaged package: the file count " + std::to_string(count) + " is above "
            + std::to_string(kSfxMaxFiles));

    // Walk the records from the last one back; `pos` is one past the record.
    std::vector<SfxPackedFile> files(count);
    std::uint64_t pos = size - kSfxTrailerSize;
    for (std::uint32_t i = count; i-- > 0;) {
        const auto which = [&] { return "record " + std::to_string(i + 1) + " of " + std::to_string(count); };
        std::uint8_t field[4];
        if (pos < kSfxRecordFixedSize || !package.ReadAt(pos - 4, field, 4))
            return Refused("damaged package: the table is truncated at " + which());
        const std::uint32_t nameLength = ReadLe32(field);
        if (nameLength == 0 || nameLength > kSfxMaxNameLength)
            return Refused(
                "damaged package: " + which() + " has a name length of " + std::to_string(nameLength));
        if (pos - kSfxRecordFixedSize < nameLength)
            return Refused("damaged package: the table is truncated at " + which());
        const std::uint64_t recordStart = pos - kSfxRecordFixedSize - nameLength;
        std::uint8_t fixed[8];
        std::string name(nameLength, '\0');
        if (!package.ReadAt(recordStart, fixed, sizeof fixed)
            || !package.ReadAt(recordStart + 8, name.data(), nameLength))
            return Refused("damaged package: " + which() + " cannot be read");
        if (!IsSafePackedName(name))
            return Refused("damaged package: " + which() + " has the name \"" + Printable(name)
                + "\", which is not a plain file name");
        files[i].name = std::move(name);
        files[i].offset = ReadLe32(fixed);
        files[i].size = ReadLe32(fixed + 4);
        pos = recordStart;
    }

    // The writer lays the bodies end to end right before the table; anything
    // else means the table does not describe this file.
    const std::uint64_t tableOffset = pos;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t begin = files[i].offset;
        const std::uint64_t end = begin + files[i].size;
        if (end > tableOffset)
            return Refused("damaged package: \"" + Printable(files[i].name) + "\" (offset "
                + std::to_string(begin) + ", size " + std::to_string(files[i].size)
                + ") reaches past the start of the table at " + std::to_string(tableOffset));
        const std::uint64_t expectedEnd = i + 1 < count ? files[i + 1].offset : tableOffset;
        if (end != expectedEnd)
            return Refused("damaged package: \"" + Printable(files[i].name)
                + "\" does not end where the next body begins");
    }

    SfxPackageContents result;
    result.ok = true;
    result.files = std::move(files);
    result.tableOffset = tableOffset;
    return result;
}

} // namespace publish
