#include "tools/ConformanceCase.h"

#include "player/Player.h"
#include "player/display/MovieDef.h"
#include "player/display/ScriptHost.h"
#include "tools/ConformanceNavigator.h"
#include "tools/JsonLite.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace tools {

namespace {

// The family the suite's default device font goes by, and its file in the fonts folder.
constexpr const char* kDefaultFontFamily = "Noto Sans";
constexpr const char* kDefaultFontFileName = "NotoSans-suite-default.ttf";

std::string lowerCase(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string readText(const std::string& path, bool* ok = nullptr)
{
    std::ifstream in(path, std::ios::binary);
    if (ok)
        *ok = static_cast<bool>(in);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            if (!cur.empty() && cur.back() == '\r')
                cur.pop_back();
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        lines.push_back(cur);
    return lines;
}

struct TraceCollector : player::PlayerHost {
    std::vector<std::string> lines;
    bool quit = false;  // the movie asked to quit (fscommand): nothing runs after
    void fsCommand(const std::string& command, const std::string&) override
    {
        if (command == "quit")
            quit = true;
    }
    player::Navigator* nav = nullptr;
    player::Navigator* navigator() override { return nav; }
    void trace(const std::string& line) override
    {
        // A traced text with line breaks counts as several lines.
        for (const std::string& l : splitLines(line + "\n"))
            lines.push_back(l);
    }
};

// The Flash key code of a printable character on a US keyboard.
int charKeyCode(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ')
        return c;
    static const char* const kShiftedDigits = ")!@#$%^&*(";
    for (int d = 0; d < 10; ++d)
        if (c == static_cast<unsigned char>(kShiftedDigits[d]))
            return '0' + d;
    static const std::pair<const char*, int> punctuation[] = { { ";:", 186 }, { "=+", 187 }, { ",<", 188 },
        { "-_", 189 }, { ".>", 190 }, { "/?", 191 }, { "`~", 192 }, { "[{", 219 }, { "\\|", 220 }, { "]}", 221 },
        { "'\"", 222 } };
    for (const auto& [chars, code] : punctuation)
        if (c == static_cast<unsigned char>(chars[0]) || c == static_cast<unsigned char>(chars[1]))
            return code;
    return 0;
}

// The Flash key code, character code and key location (0 single, 1 left,
// 2 right, 3 number pad) of a key of the input file.
int flashKeyCode(const JsonValue& key, int& charCode, int& location)
{
    charCode = 0;
    location = 0;
    if (key.kind == JsonValue::Object) {
        const JsonValue& ch = key["Char"];
        const JsonValue& np = key["Numpad"];
        const std::string& t = ch.kind == JsonValue::String ? ch.text : np.text;
        if (t.empty())
            return 0;
        unsigned char c = static_cast<unsigned char>(t[0]);
        charCode = c;
        if (np.kind == JsonValue::String) {
            location = 3;
            if (c >= '0' && c <= '9')
                return 96 + (c - '0');
            static const std::pair<char, int> pad[] = { { '*', 106 }, { '+', 107 }, { '-', 109 }, { '.', 110 },
                { '/', 111 } };
            for (const auto& [p, code] : pad)
                if (c == static_cast<unsigned char>(p))
                    return code;
            return 0;
        }
        return charKeyCode(c);
    }
    struct Named {
        const char* name;
        int code, charCode, location;
    };
    static const Named names[] = { { "Enter", 13, 13, 0 }, { "Escape", 27, 27, 0 }, { "Tab", 9, 9, 0 },
        { "Space", 32, 32, 0 }, { "Backspace", 8, 8, 0 }, { "Delete", 46, 127, 0 }, { "Insert", 45, 0, 0 },
        { "Home", 36, 0, 0 }, { "End", 35, 0, 0 }, { "PageUp", 33, 0, 0 }, { "PageDown", 34, 0, 0 },
        { "ArrowLeft", 37, 0, 0 }, { "ArrowUp", 38, 0, 0 }, { "ArrowRight", 39, 0, 0 }, { "ArrowDown", 40, 0, 0 },
        { "LeftShift", 16, 0, 1 }, { "RightShift", 16, 0, 2 }, { "LeftControl", 17, 0, 1 },
        { "RightControl", 17, 0, 2 }, { "LeftAlt", 18, 0, 1 }, { "RightAlt", 18, 0, 2 }, { "CapsLock", 20, 0, 0 },
        { "NumLock", 144, 0, 0 }, { "ScrollLock", 145, 0, 0 }, { "Pause", 19, 0, 0 },
        { "NumpadHome", 36, 0, 3 }, { "NumpadEnd", 35, 0, 3 }, { "NumpadPageUp", 33, 0, 3 },
        { "NumpadPageDown", 34, 0, 3 }, { "NumpadLeft", 37, 0, 3 }, { "NumpadUp", 38, 0, 3 },
        { "NumpadRight", 39, 0, 3 }, { "NumpadDown", 40, 0, 3 }, { "NumpadInsert", 45, 0, 3 },
        { "NumpadDelete", 46, 127, 3 }, { "NumpadEnter", 13, 13, 3 } };
    for (const Named& n : names) {
        if (key.text == n.name) {
            charCode = n.charCode;
            location = n.location;
            return n.code;
        }
    }
    // F1 to F12.
    if (key.text.size() >= 2 && key.text.size() <= 3 && key.text[0] == 'F') {
        int n = std::atoi(key.text.c_str() + 1);
        if (n >= 1 && n <= 12)
            return 111 + n;
    }
    return 0;
}

bool approxEqual(double a, double b, std::optional<double> eps, std::optional<double> rel)
{
    if (std::isnan(a) && std::isnan(b))
        return true;
    if (a == b)
        return true;
    double d = std::fabs(a - b);
    if (eps && d <= *eps)
        return true;
    if (rel && d <= *rel * std::max(std::fabs(a), std::fabs(b)))
        return true;
    return false;
}

bool parseWhole(const std::string& s, double& v)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

}  // namespace

void ConformanceCase::readFonts(const TomlLite& t)
{
    std::set<std::string> tables;
    for (const std::string& key : t.keysUnder("fonts.")) {
        const size_t dot = key.find('.', 6);
        if (dot != std::string::npos)
            tables.insert(key.substr(0, dot));
    }
    std::set<std::string> families;
    for (const std::string& table : tables) {
        auto family = t.string(table + ".family");
        auto path = t.string(table + ".path");
        if (!family || !path)
            continue;
        CaseFont f;
        f.family = *family;
        f.path = (fs::path(folder) / *path).string();
        f.bold = t.boolean(table + ".bold").value_or(false);
        f.italic = t.boolean(table + ".italic").value_or(false);
        families.insert(lowerCase(f.family));
        fonts.push_back(f);
    }
    bool namesDefault = false;
    for (const char* generic : { "sans", "serif", "typewriter" }) {
        auto family = t.string(std::string("default_fonts.") + generic + "[0]");
        if (!family)
            continue;
        genericFonts.emplace_back(std::string("_") + generic, *family);
        if (!families.count(lowerCase(*family)))
            namesDefault = true;
    }
    // The font matching rules the case was recorded with: each family a rule
    // tests for stands for the family it assigns.
    bool confRead = false;
    const std::string conf = readText((fs::path(folder) / "fonts.conf").string(), &confRead);
    if (confRead) {
        static const std::regex rule(
            R"(<match[^>]*>\s*<test[^>]*name="family"[^>]*>\s*<string>([^<]*)</string>\s*</test>\s*)"
            R"(<edit[^>]*name="family"[^>]*>\s*<string>([^<]*)</string>)");
        for (auto it = std::sregex_iterator(conf.begin(), conf.end(), rule); it != std::sregex_iterator(); ++it) {
            std::string from = (*it)[1].str();
            const std::string to = (*it)[2].str();
            const std::string key = lowerCase(from);
            if (key == "sans" || key == "sans-serif")
                from = "_sans";
            else if (key == "serif")
                from = "_serif";
            else if (key == "monospace")
                from = "_typewriter";
            genericFonts.emplace_back(from, to);
            if (!families.count(lowerCase(to)))
                namesDefault = true;
        }
    }
    // The suite's default font lives in a "fonts" folder beside the case tree.
    for (fs::path up = fs::path(folder); up.has_parent_path() && up != up.parent_path(); up = up.parent_path()) {
        std::error_code ec;
        const fs::path candidate = up / "fonts" / kDefaultFontFileName;
        if (fs::is_regular_file(candidate, ec)) {
            defaultFontFile = candidate.string();
            break;
        }
    }
    // A [default_fonts] family that no file of the case provides is the suite's default font.
    if (namesDefault && !defaultFontFile.empty())
        for (const auto& [generic, family] : genericFonts)
            if (!families.count(lowerCase(family)))
                fonts.push_back({ family, defaultFontFile, false, false });
}

bool ConformanceCase::read(const std::string& dir)
{
    folder = dir;
    bool ok = false;
    std::string text = readText((fs::path(dir) / "test.toml").string(), &ok);
    if (!ok)
        return false;
    TomlLite t;
    t.parse(text);
    if (auto n = t.number("num_frames"))
        frames = static_cast<int>(*n);
    else if (auto n2 = t.number("num_ticks"))
        frames = static_cast<int>(*n2);
    frames = std::max(1, frames);
    knownFailure = t.boolean("known_failure").value_or(false);
    logFetch = t.boolean("log_fetch").value_or(false);
    if (auto o = t.string("output_path"))
        outputPath = *o;
    if (auto q = t.string("player_options.with_renderer.quality"))
        quality = *q;
    defaultFont = t.boolean("player_options.with_default_font").value_or(false);
    readFonts(t);
    if (auto w = t.number("player_options.viewport_dimensions.width"))
        viewportWidth = static_cast<int>(*w);
    if (auto h = t.number("player_options.viewport_dimensions.height"))
        viewportHeight = static_cast<int>(*h);
    if (auto secs = t.number("player_options.max_execution_duration.secs")) {
        const double s = *secs + t.number("player_options.max_execution_duration.nanos").value_or(0) / 1e9;
        if (s > 0)
            maxSeconds = s;
    }
    epsilon = t.number("approximations.epsilon");
    maxRelative = t.number("approximations.max_relative");
    for (int i = 0;; ++i) {
        auto p = t.string("approximations.number_patterns[" + std::to_string(i) + "]");
        if (!p)
            break;
        numberPatterns.push_back(*p);
    }
    // Image comparisons: one per declared name with an expected picture.
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::string f = e.path().filename().string();
        const std::string suffix = ".expected.png";
        if (f.size() > suffix.size() && f.compare(f.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(f.substr(0, f.size() - suffix.size()));
    }
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        std::string base = "image_comparisons." + n;
        if (!t.hasTable(base) && !t.has(base + ".tolerance") && !t.has(base + ".trigger")
            && !t.has(base + ".max_outliers") && !t.hasTable(base + ".checks"))
            continue;
        ImageComparison ic;
        ic.name = n;
        if (auto tr = t.number(base + ".trigger"))
            ic.trigger = static_cast<int>(*tr);
        ic.knownFailure = t.boolean(base + ".known_failure").value_or(false);
        if (t.hasTable(base + ".checks")) {
            for (int i = 0;; ++i) {
                std::string cb = base + ".checks[" + std::to_string(i) + "]";
                if (!t.has(cb + ".tolerance") && !t.has(cb + ".max_outliers"))
                    break;
                ic.checks.push_back({ static_cast<int>(t.number(cb + ".tolerance").value_or(0)),
                    static_cast<long>(t.number(cb + ".max_outliers").value_or(0)) });
            }
        } else {
            ic.checks.push_back({ static_cast<int>(t.number(base + ".tolerance").value_or(0)),
                static_cast<long>(t.number(base + ".max_outliers").value_or(0)) });
        }
        if (ic.knownFailure)
            knownFailure = true;
        images.push_back(ic);
    }
    if (!fs::exists(fs::path(dir) / "test.swf", ec))
        skipReason = "no test.swf";
    else if (t.boolean("player_options.use_network").value_or(false) || t.boolean("use_network").value_or(false))
        skipReason = "needs the network";
    else if (t.boolean("ignore").value_or(false))
        skipReason = "marked ignore: the suite records no result for it";
    return true;
}

long ConformanceCase::outliers(const Image& a, const Image& b, int tolerance)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    long n = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        if (std::abs(int(a.rgba[i]) - int(b.rgba[i])) > tolerance)
            ++n;
    }
    return n;
}

std::string ConformanceCase::compareTrace(const std::vector<std::string>& actual,
    const std::vector<std::string>& expected) const
{
    std::vector<std::regex> patterns;
    for (const std::string& p : numberPatterns) {
        try {
            patterns.emplace_back(p);
        } catch (const std::regex_error&) {
        }
    }
    size_t n = std::max(actual.size(), expected.size());
    for (size_t i = 0; i < n; ++i) {
        if (i >= actual.size())
            return "line " + std::to_string(i + 1) + ": missing, expected \"" + expected[i] + "\"";
        if (i >= expected.size())
            return "line " + std::to_string(i + 1) + ": unexpected \"" + actual[i] + "\"";
        const std::string &a = actual[i], &e = expected[i];
        if (a == e)
            continue;
        bool ok = false;
        if (epsilon || maxRelative) {
            if (patterns.empty()) {
                double x, y;
                ok = parseWhole(a, x) && parseWhole(e, y) && approxEqual(x, y, epsilon, maxRelative);
            } else {
                // Captured numbers may differ within the limits; the rest must match.
                auto skeleton = [&](const std::string& s, std::vector<double>& nums) {
                    std::string out = s;
                    for (const std::regex& re : patterns) {
                        std::string rebuilt;
                        auto begin = std::sregex_iterator(out.begin(), out.end(), re);
                        size_t last = 0;
                        for (auto it = begin; it != std::sregex_iterator(); ++it) {
                            const std::smatch& m = *it;
                            int g = m.size() > 1 ? 1 : 0;
                            size_t pos = static_cast<size_t>(m.position(g));
                            rebuilt += out.substr(last, pos - last) + "\x01";
                            double v = 0;
                            parseWhole(m.str(g), v);
                            nums.push_back(v);
                            last = pos + static_cast<size_t>(m.length(g));
                        }
                        rebuilt += out.substr(last);
                        out = rebuilt;
                    }
                    return out;
                };
                std::vector<double> na, ne;
                std::string sa = skeleton(a, na), se = skeleton(e, ne);
                ok = sa == se && na.size() == ne.size();
                for (size_t k = 0; ok && k < na.size(); ++k)
                    ok = approxEqual(na[k], ne[k], epsilon, maxRelative);
            }
        }
        if (!ok)
            return "line " + std::to_string(i + 1) + ": expected \"" + e + "\", got \"" + a + "\"";
    }
    return {};
}

CaseResult ConformanceCase::run(int maxFrames) const
{
    CaseResult res;
    if (!skipReason.empty()) {
        res.status = CaseResult::Skipped;
        res.detail = skipReason;
        return res;
    }
    player::Player p;
    TraceCollector host;
    ConformanceNavigator navigator(folder, logFetch ? &host.lines : nullptr);
    host.nav = &navigator;
    p.setHost(&host);
    p.setQuality(quality);
    p.setScriptTimeLimit(maxSeconds);
    for (const CaseFont& f : fonts)
        p.addDeviceFontFile(f.family, f.path, f.bold, f.italic);
    for (const auto& [name, family] : genericFonts)
        p.setGenericDeviceFont(name, family);
    if (defaultFont) {
        if (!defaultFontFile.empty())
            p.addDeviceFontFile(kDefaultFontFamily, defaultFontFile, false, false);
        p.setDeviceFontFamily(kDefaultFontFamily);
    }
    // The reference played every case as file:///test.swf.
    p.setUrl("file:///test.swf");
    if (!p.load((fs::path(folder) / "test.swf").string())) {
        res.detail = "movie did not load";
        return res;
    }
    player::MovieFacts facts = p.facts();
    int w = viewportWidth > 0 ? viewportWidth : std::max(1, static_cast<int>(std::lround(facts.stageWidth)));
    int h = viewportHeight > 0 ? viewportHeight : std::max(1, static_cast<int>(std::lround(facts.stageHeight)));
    w = std::clamp(w, 1, 4096);
    h = std::clamp(h, 1, 4096);
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    p.render(px.data(), w, h, w * 4);  // fixes the mapping of input coordinates

    JsonValue input;
    size_t nextEvent = 0;
    bool haveInput = false;
    {
        bool ok = false;
        std::string text = readText((fs::path(folder) / "input.json").string(), &ok);
        haveInput = ok && JsonValue::parse(text, input) && input.kind == JsonValue::Array;
    }
    auto inject = [&]() {
        if (!haveInput)
            return;
        while (nextEvent < input.items.size() && !host.quit) {
            const JsonValue& ev = input.items[nextEvent++];
            const std::string& type = ev["type"].text;
            if (type == "Wait")
                break;
            const JsonValue& pos = ev["pos"];
            double x = pos.items.size() >= 2 ? pos.items[0].number : 0;
            double y = pos.items.size() >= 2 ? pos.items[1].number : 0;
            const std::string& btn = ev["btn"].text;
            bool left = ev["btn"].kind != JsonValue::String || btn == "Left";
            int otherKey = btn == "Right" ? 2 : btn == "Middle" ? 4 : 0;
            if (type == "MouseMove") {
                p.mouseMove(x, y);
            } else if (type == "MouseWheel") {
                const JsonValue& lines = ev["lines"];
                if (lines.kind == JsonValue::Number && std::isfinite(lines.number))
                    p.mouseWheel(static_cast<int>(std::clamp(lines.number, -1e6, 1e6)));
            } else if (type == "MouseDown" && left) {
                // "index" counts the presses of a quick series: the second
                // (and every other one after it) is a double click.
                const JsonValue& index = ev["index"];
                const bool doubled = index.kind == JsonValue::Number && std::fmod(index.number, 2.0) == 1.0;
                p.mouseDown(x, y, doubled);
            } else if (type == "MouseUp" && left) {
                p.mouseUp(x, y);
            } else if ((type == "MouseDown" || type == "MouseUp") && otherKey) {
                p.otherMouseButton(otherKey, type == "MouseDown");
            } else if (type == "KeyDown" || type == "KeyUp") {
                int ch = 0, location = 0;
                int code = flashKeyCode(ev["key"], ch, location);
                if (type == "KeyDown")
                    p.keyDown(code, ch, location);
                else
                    p.keyUp(code, ch, location);
            } else if (type == "FocusLost" || type == "FocusGained") {
                p.windowFocus(type == "FocusGained");
            } else if (type == "SetClipboardText") {
                p.setClipboardText(ev["text"].text);
            } else if (type == "TextControl") {
                using player::TextControl;
                static const std::pair<const char*, TextControl> controls[] = {
                    {"MoveLeft", TextControl::MoveLeft}, {"MoveRight", TextControl::MoveRight},
                    {"MoveLeftLine", TextControl::MoveLeftLine}, {"MoveRightLine", TextControl::MoveRightLine},
                    {"SelectAll", TextControl::SelectAll}, {"Copy", TextControl::Copy}, {"Cut", TextControl::Cut},
                    {"Paste", TextControl::Paste}, {"Backspace", TextControl::Backspace},
                    {"Delete", TextControl::Delete}, {"Enter", TextControl::Enter},
                    {"SelectLeft", TextControl::SelectLeft}, {"SelectRight", TextControl::SelectRight},
                    {"MoveLeftDocument", TextControl::MoveLeftDocument},
                    {"MoveRightDocument", TextControl::MoveRightDocument},
                };
                for (const auto& [name, command] : controls)
                    if (ev["code"].text == name)
                        p.textControl(command);
            } else if (type == "TextInput") {
                // The text a key press typed: one UTF-8 encoded code point.
                const std::string& cp = ev["codepoint"].text;
                if (!cp.empty()) {
                    auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(cp[i])); };
                    uint32_t c = b(0);
                    size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
                    if (extra > 0 && cp.size() > extra) {
                        c &= 0x3Fu >> extra;
                        for (size_t i = 1; i <= extra; ++i)
                            c = (c << 6) | (b(i) & 0x3F);
                    }
                    p.textInput(c);
                }
            }
        }
    };

    int total = frames;
    if (maxFrames > 0)
        total = std::min(total, maxFrames);
    std::vector<std::string> failures;
    auto compare = [&](const ImageComparison& ic) {
        p.render(px.data(), w, h, w * 4);
        Image actual = fromPremultiplied(px.data(), w, h, w * 4);
        if (!saveImagesTo.empty()) {
            std::string name = fs::relative(fs::path(folder), fs::path(folder).parent_path().parent_path()).string();
            for (char& ch : name)
                if (ch == '/')
                    ch = '_';
            writePng((fs::path(saveImagesTo) / (name + "." + ic.name + ".png")).string(), actual);
        }
        Image expected;
        if (!readPng((fs::path(folder) / (ic.name + ".expected.png")).string(), expected)) {
            failures.push_back("image " + ic.name + ": expected picture unreadable");
            return;
        }
        for (const ImageCheck& c : ic.checks) {
            long n = outliers(actual, expected, c.tolerance);
            if (n < 0) {
                failures.push_back("image " + ic.name + ": size " + std::to_string(w) + "x" + std::to_string(h)
                    + " vs " + std::to_string(expected.width) + "x" + std::to_string(expected.height));
                return;
            }
            if (n > c.maxOutliers) {
                failures.push_back("image " + ic.name + ": " + std::to_string(n) + " channel values beyond "
                    + std::to_string(c.tolerance) + " (allowed " + std::to_string(c.maxOutliers) + ")");
                return;
            }
        }
    };
    // The first frame ran when the movie loaded; each batch of input comes
    // after its frame, before the next one; the picture a batch triggers is
    // taken after its input.
    for (int f = 1; f <= total && !host.quit; ++f) {
        if (f > 1)
            p.stepFrame();
        inject();
        for (const ImageComparison& ic : images) {
            if (ic.trigger && *ic.trigger == f)
                compare(ic);
        }
    }
    for (const ImageComparison& ic : images) {
        if (!ic.trigger)
            compare(ic);
    }
    bool haveExpected = false;
    std::string expectedText = readText((fs::path(folder) / outputPath).string(), &haveExpected);
    // For looking into one case: KELVANE_TRACE_DUMP=1 prints what the movie traced.
    if (const char* dump = std::getenv("KELVANE_TRACE_DUMP"); dump && *dump)
        for (const auto& l : host.lines)
            std::fprintf(stderr, "| %s\n", l.c_str());
    if (haveExpected && !ignoreTrace) {
        std::string diff = compareTrace(host.lines, splitLines(expectedText));
        if (!diff.empty())
            failures.insert(failures.begin(), "trace " + diff);
    }
    if (failures.empty()) {
        res.status = CaseResult::Passed;
    } else {
        res.status = CaseResult::Failed;
        res.detail = failures.front();
        if (failures.size() > 1)
            res.detail += " (+" + std::to_string(failures.size() - 1) + " more)";
    }
    return res;
}

}  // namespace tools
