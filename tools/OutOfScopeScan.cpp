#include "tools/OutOfScopeScan.h"

#include "player/swf/SwfFile.h"

#include <algorithm>
#include <cstring>

namespace tools {

namespace {

/// Whether `body` holds `name` as an ABC string: its u30 length (one byte for
/// names this short), then its bytes.
bool holdsString(const uint8_t* body, size_t size, const char* name)
{
    const size_t n = std::strlen(name);
    if (n >= 128 || size < n + 1)
        return false;
    const uint8_t* end = body + size;
    for (const uint8_t* p = body; p + n + 1 <= end; ++p) {
        p = static_cast<const uint8_t*>(std::memchr(p, static_cast<int>(n), static_cast<size_t>(end - p)));
        if (!p || p + n + 1 > end)
            return false;
        if (std::memcmp(p + 1, name, n) == 0)
            return true;
    }
    return false;
}

}  // namespace

std::string outOfScopeFeature(const std::vector<uint8_t>& swf)
{
    player::SwfFile file;
    if (swf.empty() || !file.open(swf.data(), swf.size()))
        return {};
    const std::vector<uint8_t>& data = file.data();
    const auto tags = player::SwfFile::splitTags(data.data() + file.tagsOffset(), data.size() - file.tagsOffset());
    struct Feature {
        const char* label;
        std::vector<const char*> names;
    };
    const Feature features[] = {
        // Class names, not package names: movies from the authoring tool
        // import every flash.* package whether they use it or not.
        { "Stage3D", { "Stage3D", "Context3D", "VertexBuffer3D", "IndexBuffer3D", "Program3D" } },
        { "text layout engine",
            { "TextBlock", "TextLine", "ElementFormat", "FontDescription", "TextElement", "GraphicElement",
                "GroupElement", "ContentElement" } },
        { "Pixel Bender", { "Shader", "ShaderFilter", "ShaderJob", "ShaderData", "ShaderInput", "ShaderParameter" } },
    };
    for (const Feature& f : features)
        for (const player::TagRecord& t : tags) {
            // DoABC (72) and DoABC with flags and a name (82).
            if (t.code != 72 && t.code != player::tag::DoABC)
                continue;
            if (std::any_of(f.names.begin(), f.names.end(), [&](const char* n) { return holdsString(t.body, t.length, n); }))
                return f.label;
        }
    return {};
}

}  // namespace tools
