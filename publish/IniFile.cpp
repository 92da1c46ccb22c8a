#include "publish/IniFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace publish {

namespace {

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos || text.find('\0') != std::string_view::npos;
}

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

/// The section name of a "[Name]" line, or nothing for other lines.
bool SectionName(std::string_view line, std::string_view* name)
{
    std::string_view t = Trimmed(line);
    if (t.size() < 2 || t.front() != '[')
        return false;
    const std::size_t close = t.find(']');
    if (close == std::string_view::npos)
        return false;
    *name = Trimmed(t.substr(1, close - 1));
    return true;
}

bool ReadLines(const std::string& path, std::vector<std::string>* lines)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT; // a new file starts empty
    std::string text;
    char buffer[16 * 1024];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines->push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

bool WriteAtomically(const std::string& path, const std::string& text)
{
    const std::size_t slash = path.rfind('/');
    std::string temp
        = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".kvini-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < text.size();) {
        ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(put);
    }
    ok = ok && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

} // namespace

int CIniFile::Write(const std::string& value, const std::string& key, const std::string& section)
{
    lastResult_ = 0;
    if (path_.empty() || Trimmed(section).empty() || Trimmed(key).empty() || HasLineBreak(value)
        || HasLineBreak(key) || HasLineBreak(section) || key.find('=') != std::string::npos
        || section.find(']') != std::string::npos)
        return lastResult_;

    std::vector<std::string> lines;
    if (!ReadLines(path_, &lines))
        return lastResult_;

    const std::string entry = key + "=" + value;
    bool inSection = false;
    std::size_t sectionEnd = std::string::npos; // where a new key of the section goes
    bool done = false;
    for (std::size_t i = 0; i < lines.size() && !done; ++i) {
        std::string_view name;
        if (SectionName(lines[i], &name)) {
            if (inSection)
                break;
            inSection = SameName(name, Trimmed(section));
            if (inSection)
                sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        const std::string_view line = lines[i];
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && SameName(Trimmed(line.substr(0, equals)), Trimmed(key))) {
            lines[i] = entry;
            done = true;
        } else if (!Trimmed(line).empty()) {
            sectionEnd = i + 1;
        }
    }
    if (!done) {
        if (sectionEnd != std::string::npos) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), entry);
        } else {
            while (!lines.empty() && Trimmed(lines.back()).empty())
                lines.pop_back();
            lines.push_back("[" + section + "]");
            lines.push_back(entry);
        }
    }

    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    lastResult_ = WriteAtomically(path_, text) ? 1 : 0;
    return lastResult_;
}

} // namespace publish
