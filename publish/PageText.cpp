#include "publish/PageText.h"

#include "resources/ResourceIds.h"
#include "resources/TemplateText.h"

namespace publish {

std::string HtmlEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::optional<std::string> FillPageTemplate(
    const std::string& fileName, int width, int height, const std::optional<std::string>& imgFile)
{
    std::optional<std::string> page = resources::LoadTemplateText(resources::kPageTemplateId);
    if (!page)
        return std::nullopt;
    resources::ReplacePlaceholder(*page, resources::kPlaceholderFileName, HtmlEscape(fileName));
    resources::ReplacePlaceholder(*page, resources::kPlaceholderWidth, std::to_string(width));
    resources::ReplacePlaceholder(*page, resources::kPlaceholderHeight, std::to_string(height));
    resources::ReplacePlaceholder(*page, resources::kPlaceholderBgColor, "FFFFFF");
    if (imgFile)
        resources::ReplacePlaceholder(*page, resources::kPlaceholderImgFile, HtmlEscape(*imgFile));
    return page;
}

} // namespace publish
