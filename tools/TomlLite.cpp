#include "tools/TomlLite.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace tools {

namespace {

void skipSpace(const std::string& s, size_t& p)
{
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t'))
        ++p;
}

std::string readQuoted(const std::string& s, size_t& p)
{
    char q = s[p++];
    std::string out;
    while (p < s.size() && s[p] != q) {
        if (q == '"' && s[p] == '\\' && p + 1 < s.size()) {
            char e = s[++p];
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
            default:
                out += e;
                break;
            }
            ++p;
            continue;
        }
        out += s[p++];
    }
    if (p < s.size())
        ++p;
    return out;
}

// One key part: bare or quoted.
std::string readKeyPart(const std::string& s, size_t& p)
{
    skipSpace(s, p);
    if (p < s.size() && (s[p] == '"' || s[p] == '\''))
        return readQuoted(s, p);
    size_t start = p;
    while (p < s.size() && (std::isalnum(static_cast<unsigned char>(s[p])) || s[p] == '_' || s[p] == '-'))
        ++p;
    return s.substr(start, p - start);
}

// A dotted key.
std::string readKey(const std::string& s, size_t& p)
{
    std::string key = readKeyPart(s, p);
    skipSpace(s, p);
    while (p < s.size() && s[p] == '.') {
        ++p;
        key += "." + readKeyPart(s, p);
        skipSpace(s, p);
    }
    return key;
}

}  // namespace

void TomlLite::setValue(const std::string& path, const std::string& s, size_t& p)
{
    skipSpace(s, p);
    if (p >= s.size())
        return;
    char c = s[p];
    if (c == '"' || c == '\'') {
        Value v;
        v.kind = Value::String;
        v.text = readQuoted(s, p);
        values_[path] = v;
        return;
    }
    if (c == '{') {
        ++p;
        while (p < s.size()) {
            skipSpace(s, p);
            if (p < s.size() && s[p] == '}') {
                ++p;
                return;
            }
            std::string k = readKey(s, p);
            if (k.empty())
                return;
            skipSpace(s, p);
            if (p >= s.size() || s[p] != '=')
                return;
            ++p;
            setValue(path + "." + k, s, p);
            skipSpace(s, p);
            if (p < s.size() && s[p] == ',')
                ++p;
        }
        return;
    }
    if (c == '[') {
        ++p;
        int n = 0;
        while (p < s.size()) {
            skipSpace(s, p);
            if (p < s.size() && s[p] == ']') {
                ++p;
                break;
            }
            setValue(path + "[" + std::to_string(n++) + "]", s, p);
            skipSpace(s, p);
            if (p < s.size() && s[p] == ',')
                ++p;
        }
        arrayCounts_[path] = n;
        return;
    }
    size_t start = p;
    while (p < s.size() && s[p] != ',' && s[p] != '}' && s[p] != ']' && s[p] != '#' && s[p] != ' ')
        ++p;
    std::string tok = s.substr(start, p - start);
    Value v;
    if (tok == "true" || tok == "false") {
        v.kind = Value::Bool;
        v.number = tok == "true";
    } else {
        v.kind = Value::Number;
        std::string clean;
        for (char ch : tok) {
            if (ch != '_')
                clean += ch;
        }
        v.number = std::strtod(clean.c_str(), nullptr);
    }
    v.text = tok;
    values_[path] = v;
}

void TomlLite::parse(const std::string& text)
{
    std::string table;
    // Join lines whose brackets are still open (multi-line arrays and inline tables).
    std::vector<std::string> lines;
    std::string cur;
    int depth = 0;
    bool inStr = false;
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inStr) {
            cur += c;
            if (c == '\\' && quote == '"' && i + 1 < text.size()) {
                cur += text[++i];
                continue;
            }
            if (c == quote)
                inStr = false;
            continue;
        }
        if (c == '#') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            --i;
            continue;
        }
        if (c == '"' || c == '\'') {
            inStr = true;
            quote = c;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            --depth;
        }
        if (c == '\n') {
            if (depth > 0 && !(cur.find('=') == std::string::npos)) {
                cur += ' ';
                continue;
            }
            lines.push_back(cur);
            cur.clear();
            depth = 0;
            continue;
        }
        cur += c;
    }
    lines.push_back(cur);
    for (const std::string& line : lines) {
        size_t p = 0;
        skipSpace(line, p);
        if (p >= line.size())
            continue;
        if (line.compare(p, 2, "[[") == 0) {
            p += 2;
            std::string name = readKey(line, p);
            int n = arrayCounts_[name]++;
            table = name + "[" + std::to_string(n) + "]";
            tables_[name] = 1;
            continue;
        }
        if (line[p] == '[') {
            ++p;
            table = readKey(line, p);
            tables_[table] = 1;
            continue;
        }
        std::string key = readKey(line, p);
        if (key.empty())
            continue;
        skipSpace(line, p);
        if (p >= line.size() || line[p] != '=')
            continue;
        ++p;
        setValue(table.empty() ? key : table + "." + key, line, p);
    }
}

std::optional<std::string> TomlLite::string(const std::string& path) const
{
    auto it = values_.find(path);
    if (it == values_.end() || it->second.kind != Value::String)
        return std::nullopt;
    return it->second.text;
}

std::optional<double> TomlLite::number(const std::string& path) const
{
    auto it = values_.find(path);
    if (it == values_.end() || it->second.kind != Value::Number)
        return std::nullopt;
    return it->second.number;
}

std::optional<bool> TomlLite::boolean(const std::string& path) const
{
    auto it = values_.find(path);
    if (it == values_.end() || it->second.kind != Value::Bool)
        return std::nullopt;
    return it->second.number != 0;
}

std::vector<std::string> TomlLite::keysUnder(const std::string& prefix) const
{
    std::vector<std::string> keys;
    for (auto it = values_.lower_bound(prefix); it != values_.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0)
            break;
        keys.push_back(it->first);
    }
    return keys;
}

}  // namespace tools
