#include "tools/JsonLite.h"

#include <cstdlib>

namespace tools {

namespace {

struct Parser {
    const std::string& s;
    size_t p = 0;
    int depth = 0;

    void ws()
    {
        while (p < s.size() && (s[p] == ' ' || s[p] == '\t' || s[p] == '\n' || s[p] == '\r'))
            ++p;
    }

    static void utf8(std::string& out, unsigned cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool string(std::string& out)
    {
        if (p >= s.size() || s[p] != '"')
            return false;
        ++p;
        while (p < s.size() && s[p] != '"') {
            char c = s[p++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (p >= s.size())
                return false;
            char e = s[p++];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u': {
                if (p + 4 > s.size())
                    return false;
                unsigned cp = static_cast<unsigned>(std::strtoul(s.substr(p, 4).c_str(), nullptr, 16));
                p += 4;
                if (cp >= 0xD800 && cp < 0xDC00 && p + 6 <= s.size() && s[p] == '\\' && s[p + 1] == 'u') {
                    unsigned lo = static_cast<unsigned>(std::strtoul(s.substr(p + 2, 4).c_str(), nullptr, 16));
                    p += 6;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                }
                utf8(out, cp);
                break;
            }
            default:
                out += e;
                break;
            }
        }
        if (p >= s.size())
            return false;
        ++p;
        return true;
    }

    bool value(JsonValue& v)
    {
        if (++depth > 200)
            return false;
        ws();
        if (p >= s.size())
            return false;
        char c = s[p];
        bool ok = true;
        if (c == '{') {
            v.kind = JsonValue::Object;
            ++p;
            ws();
            if (p < s.size() && s[p] == '}') {
                ++p;
            } else {
                while (true) {
                    ws();
                    std::string k;
                    if (!string(k))
                        return false;
                    ws();
                    if (p >= s.size() || s[p] != ':')
                        return false;
                    ++p;
                    if (!value(v.members[k]))
                        return false;
                    ws();
                    if (p < s.size() && s[p] == ',') {
                        ++p;
                        continue;
                    }
                    if (p < s.size() && s[p] == '}') {
                        ++p;
                        break;
                    }
                    return false;
                }
            }
        } else if (c == '[') {
            v.kind = JsonValue::Array;
            ++p;
            ws();
            if (p < s.size() && s[p] == ']') {
                ++p;
            } else {
                while (true) {
                    v.items.emplace_back();
                    if (!value(v.items.back()))
                        return false;
                    ws();
                    if (p < s.size() && s[p] == ',') {
                        ++p;
                        continue;
                    }
                    if (p < s.size() && s[p] == ']') {
                        ++p;
                        break;
                    }
                    return false;
                }
            }
        } else if (c == '"') {
            v.kind = JsonValue::String;
            ok = string(v.text);
        } else if (s.compare(p, 4, "true") == 0) {
            v.kind = JsonValue::Bool;
            v.boolean = true;
            p += 4;
        } else if (s.compare(p, 5, "false") == 0) {
            v.kind = JsonValue::Bool;
            p += 5;
        } else if (s.compare(p, 4, "null") == 0) {
            p += 4;
        } else {
            const char* start = s.c_str() + p;
            char* end = nullptr;
            v.kind = JsonValue::Number;
            v.number = std::strtod(start, &end);
            if (end == start)
                return false;
            p += static_cast<size_t>(end - start);
        }
        --depth;
        return ok;
    }
};

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& key) const
{
    static const JsonValue none;
    auto it = members.find(key);
    return it == members.end() ? none : it->second;
}

bool JsonValue::parse(const std::string& text, JsonValue& out)
{
    Parser ps { text };
    out = JsonValue {};
    if (!ps.value(out))
        return false;
    ps.ws();
    return ps.p == text.size();
}

}  // namespace tools
