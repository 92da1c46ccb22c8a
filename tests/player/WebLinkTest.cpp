// A movie opens a web page or a new mail only for the user's click, and only
// addresses of those kinds.
#include "player/Player.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using swfwriter::Bytes;

struct Opened : player::PlayerHost {
    std::vector<std::pair<std::string, std::string>> pages;
    void openUrl(const std::string& url, const std::string& target) override { pages.emplace_back(url, target); }
};

Bytes getUrl(const std::string& url, const std::string& window)
{
    Bytes data(url.begin(), url.end());
    data.push_back(0);
    data.insert(data.end(), window.begin(), window.end());
    data.push_back(0);
    swfwriter::ActionAssembler a;
    a.op(0x83, data);
    return a.finish();
}

// A button over the whole 100 x 100 stage that asks for `url` when clicked; the
// frame script asks for `frameUrl` on its own.
Bytes linkMovie(const std::string& url, const std::string& frameUrl = {})
{
    using namespace swfwriter;
    SwfWriter w(6, Rect { 0, 2000, 0, 2000 }, 12.0);
    const Rect all { 0, 2000, 0, 2000 };
    ShapeBuilder box;
    box.rect(all, 1);
    const uint16_t shape = w.defineShape(1, all, { FillStyle::solid(Rgba { 0, 0, 255, 255 }) }, {}, box);
    const uint16_t button = w.defineButton2({ { 0x0F, shape } }, { { 0x0008, getUrl(url, "_blank") } });
    TagList::Place place;
    place.character = button;
    w.placeObject2(place);
    if (!frameUrl.empty())
        w.doAction(getUrl(frameUrl, "_self"));
    w.showFrame();
    w.end();
    return w.finish();
}

std::vector<std::pair<std::string, std::string>> click(const Bytes& swf, bool press = true)
{
    Opened host;
    player::Player p;
    p.setHost(&host);
    EXPECT_TRUE(p.loadBytes(swf.data(), swf.size()));
    p.stepFrame();
    if (press) {
        p.mouseMove(50, 50);
        p.mouseDown(50, 50);
        p.mouseUp(50, 50);
    }
    p.stepFrame();
    return host.pages;
}

}  // namespace

TEST(WebLink, AClickOpensOnlyWebPagesAndMail)
{
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        { "http://www.example.com/", true },
        { "HTTPS://example.com/a?b=c", true },
        { "mailto:someone@example.com", true },
        { "javascript:alert(1)", false },
        { "file:///etc/passwd", false },
        { "/usr/bin/xterm", false },
        { "page.html", false },
        { "http://", false },
        { "", false },
    };
    for (const Case& c : cases) {
        auto pages = click(linkMovie(c.url));
        if (c.opens) {
            ASSERT_EQ(pages.size(), 1u) << c.url;
            EXPECT_EQ(pages[0].first, c.url);
            EXPECT_EQ(pages[0].second, "_blank");
        } else {
            EXPECT_TRUE(pages.empty()) << c.url;
        }
    }
}

TEST(WebLink, AFrameScriptNeverOpensAPage)
{
    // The frame script asks for a page on every loop; only the click is heard.
    auto pages = click(linkMovie("http://clicked.example/", "http://frame.example/"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].first, "http://clicked.example/");
    EXPECT_TRUE(click(linkMovie("http://clicked.example/", "http://frame.example/"), false).empty());
}
