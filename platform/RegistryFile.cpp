#include "platform/RegistryFile.h"

#include <cstdio>

namespace platform {

namespace {

constexpr const char* kHeader = "REGEDIT4";

bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Splits the text into logical lines: CR LF or LF ends a line, and a line whose
// last character is a backslash outside quotes continues on the next one (the
// way long hex lists are wrapped), leading blanks of the continuation dropped.
std::vector<std::string> logicalLines(const std::string& text)
{
    std::vector<std::string> physical;
    std::string::size_type start = 0;
    while (start <= text.size()) {
        std::string::size_type end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        physical.push_back(std::move(line));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::vector<std::string> lines;
    bool continuing = false;
    for (std::string& line : physical) {
        if (continuing) {
            std::string::size_type first = line.find_first_not_of(" \t");
            lines.back().append(first == std::string::npos ? std::string() : line.substr(first));
        } else {
            lines.push_back(std::move(line));
        }
        const std::string& current = lines.back();
        // Only hex lists wrap; a quoted text never ends a line with a bare '\'.
        continuing = !current.empty() && current.back() == '\\' && current.find("=hex") != std::string::npos
            && current.front() != '[';
        if (continuing)
            lines.back().pop_back();
    }
    return lines;
}

// Reads a quoted text starting at text[pos] == '"'; pos ends after the
// closing quote.
bool parseQuoted(const std::string& text, size_t& pos, std::string& out)
{
    if (pos >= text.size() || text[pos] != '"')
        return false;
    ++pos;
    out.clear();
    while (pos < text.size()) {
        char c = text[pos++];
        if (c == '"')
            return true;
        if (c == '\\') {
            if (pos >= text.size())
                return false;
            char next = text[pos++];
            if (next != '\\' && next != '"')
                return false;
            out.push_back(next);
        } else {
            out.push_back(c);
        }
    }
    return false;
}

bool parseHexList(const std::string& text, size_t pos, std::string& out)
{
    out.clear();
    if (pos == text.size())
        return true;  // an empty list
    for (;;) {
        if (pos + 2 > text.size())
            return false;
        int hi = hexDigit(text[pos]), lo = hexDigit(text[pos + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
        pos += 2;
        if (pos == text.size())
            return true;
        if (text[pos] != ',')
            return false;
        ++pos;
    }
}

bool parseValueData(const std::string& text, size_t pos, uint32_t& type, std::string& data)
{
    if (pos < text.size() && text[pos] == '"') {
        std::string value;
        if (!parseQuoted(text, pos, value) || pos != text.size())
            return false;
        type = REG_SZ;
        data = value;
        data.push_back('\0');
        return true;
    }
    const std::string rest = text.substr(pos);
    if (rest.rfind("dword:", 0) == 0) {
        if (rest.size() != 6 + 8)
            return false;
        uint32_t number = 0;
        for (size_t i = 6; i < rest.size(); ++i) {
            int d = hexDigit(rest[i]);
            if (d < 0)
                return false;
            number = number * 16 + static_cast<uint32_t>(d);
        }
        type = REG_DWORD;
        data.assign(4, '\0');
        for (int i = 0; i < 4; ++i)
            data[static_cast<size_t>(i)] = static_cast<char>((number >> (8 * i)) & 0xFF);
        return true;
    }
    if (rest.rfind("hex:", 0) == 0) {
        type = REG_BINARY;
        return parseHexList(rest, 4, data);
    }
    if (rest.rfind("hex(", 0) == 0) {
        size_t close = rest.find("):", 4);
        if (close == std::string::npos || close == 4 || close > 4 + 8)
            return false;
        uint32_t number = 0;
        for (size_t i = 4; i < close; ++i) {
            int d = hexDigit(rest[i]);
            if (d < 0)
                return false;
            number = number * 16 + static_cast<uint32_t>(d);
        }
        type = number;
        return parseHexList(rest, close + 2, data);
    }
    return false;
}

void appendQuoted(std::string& out, const std::string& text)
{
    out.push_back('"');
    for (char c : text) {
        if (c == '\\' || c == '"')
            out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
}

// A text value that a quoted string carries exactly: one terminating NUL, no
// other NUL and no control characters.
bool quotable(const RegValue& value)
{
    if (value.type != REG_SZ || value.data.empty() || value.data.back() != '\0')
        return false;
    for (size_t i = 0; i + 1 < value.data.size(); ++i)
        if (isControl(static_cast<unsigned char>(value.data[i])))
            return false;
    return true;
}

}  // namespace

bool RegistryFile::SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

bool RegistryFile::ValidKeyPath(const std::string& path)
{
    if (path.empty() || path.front() == '\\' || path.back() == '\\')
        return false;
    for (size_t i = 0; i < path.size(); ++i) {
        if (isControl(static_cast<unsigned char>(path[i])))
            return false;
        if (path[i] == '\\' && i + 1 < path.size() && path[i + 1] == '\\')
            return false;
    }
    return true;
}

bool RegistryFile::ValidValueName(const std::string& name)
{
    for (char c : name)
        if (isControl(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool RegistryFile::Parse(const std::string& text)
{
    keys_.clear();
    std::string body = text;
    if (body.rfind("\xEF\xBB\xBF", 0) == 0)
        body.erase(0, 3);
    std::vector<std::string> lines = logicalLines(body);
    size_t i = 0;
    while (i < lines.size() && lines[i].empty())
        ++i;
    if (i == lines.size() || lines[i] != kHeader)
        return false;
    ++i;
    const std::string prefix = rootName_ + "\\";
    std::string currentPath;
    bool inKey = false;
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 2) {
                keys_.clear();
                return false;
            }
            std::string full = line.substr(1, line.size() - 2);
            if (full.size() <= prefix.size() || !SameName(full.substr(0, prefix.size()), prefix)) {
                keys_.clear();
                return false;
            }
            std::string path = full.substr(prefix.size());
            if (!ValidKeyPath(path)) {
                keys_.clear();
                return false;
            }
            CreateKey(path);
            currentPath = path;
            inKey = true;
            continue;
        }
        std::string name;
        size_t pos = 0;
        if (line.front() == '@') {
            pos = 1;
        } else if (!parseQuoted(line, pos, name) || !ValidValueName(name)) {
            keys_.clear();
            return false;
        }
        if (!inKey || pos >= line.size() || line[pos] != '=') {
            keys_.clear();
            return false;
        }
        uint32_t type = REG_NONE;
        std::string data;
        if (!parseValueData(line, pos + 1, type, data)) {
            keys_.clear();
            return false;
        }
        SetValue(currentPath, name, type, std::move(data));
    }
    return true;
}

std::string RegistryFile::Serialize() const
{
    std::string out = std::string(kHeader) + "\n";
    for (const RegKey& key : keys_) {
        out += "\n[" + rootName_ + "\\" + key.path + "]\n";
        for (const RegValue& value : key.values) {
            if (value.name.empty())
                out += "@";
            else
                appendQuoted(out, value.name);
            out += "=";
            if (quotable(value)) {
                appendQuoted(out, value.data.substr(0, value.data.size() - 1));
            } else if (value.type == REG_DWORD && value.data.size() == 4) {
                uint32_t number = 0;
                for (int b = 3; b >= 0; --b)
                    number = number << 8 | static_cast<unsigned char>(value.data[static_cast<size_t>(b)]);
                char hex[16];
                std::snprintf(hex, sizeof hex, "%08x", number);
                out += "dword:";
                out += hex;
            } else {
                if (value.type == REG_BINARY) {
                    out += "hex:";
                } else {
                    char head[24];
                    std::snprintf(head, sizeof head, "hex(%x):", value.type);
                    out += head;
                }
                for (size_t b = 0; b < value.data.size(); ++b) {
                    char hex[4];
                    std::snprintf(hex, sizeof hex, b ? ",%02x" : "%02x", static_cast<unsigned char>(value.data[b]));
                    out += hex;
                }
            }
            out += "\n";
        }
    }
    return out;
}

bool RegistryFile::HasKey(const std::string& path) const
{
    for (const RegKey& key : keys_) {
        if (SameName(key.path, path))
            return true;
        if (key.path.size() > path.size() && key.path[path.size()] == '\\'
            && SameName(key.path.substr(0, path.size()), path))
            return true;
    }
    return false;
}

const RegKey* RegistryFile::FindKey(const std::string& path) const
{
    for (const RegKey& key : keys_)
        if (SameName(key.path, path))
            return &key;
    return nullptr;
}

const RegValue* RegistryFile::FindValue(const std::string& path, const std::string& name) const
{
    const RegKey* key = FindKey(path);
    if (!key)
        return nullptr;
    for (const RegValue& value : key->values)
        if (SameName(value.name, name))
            return &value;
    return nullptr;
}

RegKey& RegistryFile::CreateKey(const std::string& path)
{
    for (RegKey& key : keys_)
        if (SameName(key.path, path))
            return key;
    keys_.push_back(RegKey{path, {}});
    return keys_.back();
}

void RegistryFile::SetValue(const std::string& path, const std::string& name, uint32_t type, std::string data)
{
    RegKey& key = CreateKey(path);
    for (RegValue& value : key.values) {
        if (SameName(value.name, name)) {
            value.type = type;
            value.data = std::move(data);
            return;
        }
    }
    key.values.push_back(RegValue{name, type, std::move(data)});
}

bool RegistryFile::RemoveValue(const std::string& path, const std::string& name)
{
    for (RegKey& key : keys_) {
        if (!SameName(key.path, path))
            continue;
        for (auto it = key.values.begin(); it != key.values.end(); ++it) {
            if (SameName(it->name, name)) {
                key.values.erase(it);
                return true;
            }
        }
    }
    return false;
}

}  // namespace platform
