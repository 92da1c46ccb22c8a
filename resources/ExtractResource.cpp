#include "resources/ExtractResource.h"

#include "platform/TempFiles.h"
#include "resources/EmbeddedFiles.h"
#include "resources/FileReplace.h"

#include <cstdio>

namespace resources {

std::string ExtractResource(
    std::uint16_t id, const std::string& type, const std::string& fileName, const std::string& folder)
{
    const auto bytes = FindEmbeddedFile(type, id);
    if (!bytes)
        return {};
    const std::string dir = folder.empty() ? platform::GetTempPath() : folder;
    const std::string path = fileName.empty() ? platform::GetTempFileName(dir, "Saver") : dir + fileName;
    if (path.empty())
        return {};
    if (!ReplaceFileContents(path, bytes->data(), bytes->size())) {
        // A unique file made above for this call is not left behind empty.
        if (fileName.empty())
            std::remove(path.c_str());
        return {};
    }
    return path;
}

} // namespace resources
