#include "resources/TemplateText.h"

#include "resources/EmbeddedFiles.h"
#include "resources/FileReplace.h"
#include "resources/ResourceIds.h"

namespace resources {

std::optional<std::string> LoadTemplateText(std::uint16_t id)
{
    const auto bytes = FindEmbeddedFile(kTypeHtml, id);
    if (!bytes)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

void ReplacePlaceholder(std::string& text, std::string_view placeholder, std::string_view value)
{
    if (placeholder.empty())
        return;
    std::size_t at = 0;
    while ((at = text.find(placeholder, at)) != std::string::npos) {
        text.replace(at, placeholder.size(), value);
        at += value.size();
    }
}

void FillTemplate(std::string& text, const std::vector<std::pair<std::string, std::string>>& values)
{
    for (const auto& [placeholder, value] : values)
        ReplacePlaceholder(text, placeholder, value);
}

bool WriteTemplateFile(const std::string& path, const std::string& text)
{
    return ReplaceFileContents(path, text.data(), text.size());
}

} // namespace resources
