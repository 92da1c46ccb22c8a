/*
 * Edits the user's XScreenSaver settings as text so that one screen saver is listed first and
 * selected. The file is read whole, split into lines, changed by AddScreenSaverEntry and written
 * back whole. The "programs" list, the mode and the selection are rewritten, and other lines are
 * carried over in their order. The command text from XScreenSaverCommand also serves as the key
 * that recognizes an earlier entry.
 */
#include "programs/XScreenSaverConfig.h"

#include "platform/DurableFile.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A newline at the end adds no empty line: "a\nb\n" and "a\nb" both give two lines, while empty
// lines in between are kept.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::string Trim(const std::string& s)
{
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const std::size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// The resource a line sets ("programs" for "programs:\t..."), or empty.
std::string KeyOf(const std::string& line)
{
    const std::string t = Trim(line);
    const std::size_t colon = t.find(':');
    if (colon == std::string::npos || t.empty() || t[0] == '!' || t[0] == '#')
        return {};
    const std::string key = Trim(t.substr(0, colon));
    // A blank or quote before the colon means the line is no setting. The list entry "GL: cube" in
    // quotes is thus not mistaken for a resource.
    return key.find_first_of(" \t\"") == std::string::npos ? key : std::string();
}

// Backslashes pair up, so only an odd number at the end continues the line: one does, two are an
// escaped backslash.
bool EndsWithContinuation(const std::string& line)
{
    std::size_t n = 0;
    for (auto it = line.rbegin(); it != line.rend() && *it == '\\'; ++it)
        ++n;
    return n % 2 == 1;
}

// The entries of a "programs:" value: the text after the colon with its line
// continuations joined, split at the two characters '\' 'n'.
std::vector<std::string> Entries(const std::string& joined)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= joined.size()) {
        std::size_t end = joined.find("\\n", at);
        if (end == std::string::npos)
            end = joined.size();
        const std::string entry = Trim(joined.substr(at, end - at));
        if (!entry.empty())
            out.push_back(entry);
        // Skips both characters of the separator. At the end of the text this passes joined.size()
        // and stops the loop.
        at = end + 2;
    }
    return out;
}

// Drops the characters that would close the quoted name early, start an escape or break the line
// in the settings file.
std::string VisibleName(const std::string& name)
{
    std::string out;
    for (const char c : name)
        if (c != '"' && c != '\\' && c != '\n' && c != '\r')
            out += c;
    return out;
}

} // namespace

std::string XScreenSaverConfigPath()
{
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : "/tmp") + "/.xscreensaver";
}

// A settings file is enough, even if the program is not on the search path. Otherwise each folder
// in PATH is tried, passing over empty parts.
bool XScreenSaverPresent()
{
    struct stat st { };
    if (::stat(XScreenSaverConfigPath().c_str(), &st) == 0)
        return true;
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty())
            continue;
        const std::string program = folder + "/xscreensaver";
        if (::access(program.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

// Wraps the path in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again: it's.scr becomes 'it'\''s.scr'. Line breaks are replaced because they
// would split the entry.
std::string XScreenSaverCommand(const std::string& saverPath)
{
    std::string quoted = "'";
    for (const char c : saverPath) {
        if (c == '\'')
            quoted += "'\\''";
        else if (c == '\n' || c == '\r')
            quoted += '?';
        else
            quoted += c;
    }
    return quoted + "' -root";
}

// Works on text alone and touches no file. The new entry goes to the front because "selected" is
// set to 0, the first place, and mode "one" makes XScreenSaver run just that one.
std::string AddScreenSaverEntry(const std::string& config, const std::string& name, const std::string& saverPath)
{
    const std::string command = XScreenSaverCommand(saverPath);
    std::vector<std::string> lines = Lines(config);
    std::vector<std::string> out;
    std::vector<std::string> others;
    bool sawPrograms = false, sawMode = false, sawSelected = false;
    std::size_t programsAt = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string key = KeyOf(lines[i]);
        if (key == "programs" && !sawPrograms) {
            sawPrograms = true;
            std::string joined = lines[i].substr(lines[i].find(':') + 1);
            // The inner loop advances i, so continuation lines are consumed here and not copied a
            // second time below. Each backslash is removed before the next line is joined on.
            while (EndsWithContinuation(joined) && i + 1 < lines.size()) {
                joined.pop_back();
                joined += lines[++i];
            }
            if (EndsWithContinuation(joined))
                joined.pop_back();
            // Dropping entries with the same command means that installing again replaces the old
            // entry instead of adding a second.
            for (const std::string& entry : Entries(joined))
                if (entry.find(command) == std::string::npos)
                    others.push_back(entry);
            // The list cannot be written until the other entries are known, so its place is held
            // by an empty line and filled in after the loop.
            programsAt = out.size();
            out.emplace_back(); // the list is written here
        } else if (key == "mode") {
            sawMode = true;
            out.push_back("mode:\t\tone");
        } else if (key == "selected") {
            sawSelected = true;
            out.push_back("selected:\t0");
        } else {
            out.push_back(lines[i]);
        }
    }
    if (!sawMode)
        out.push_back("mode:\t\tone");
    if (!sawSelected)
        out.push_back("selected:\t0");

    std::string list = "programs:\t\t\t\t\t\t\t      \\\n";
    std::vector<std::string> entries { "\"" + VisibleName(name) + "\"  " + command };
    entries.insert(entries.end(), others.begin(), others.end());
    // Every entry ends in the two characters \n; all but the last also get a backslash and a real
    // line break, which continue the value on the next line.
    for (std::size_t i = 0; i < entries.size(); ++i)
        list += "\t\t\t\t" + entries[i] + (i + 1 < entries.size() ? "  \\n\\\n" : "  \\n");
    if (sawPrograms) {
        out[programsAt] = list;
    } else {
        out.push_back(list);
    }
    std::string text;
    for (const std::string& line : out)
        text += line + "\n";
    return text;
}

bool RegisterWithXScreenSaver(const std::string& name, const std::string& saverPath, std::string* error)
{
    const std::string path = XScreenSaverConfigPath();
    std::string config;
    const int read = platform::ReadWholeFile(path, config, 4 * 1024 * 1024);
    // A file that does not exist yet is no failure. Other read errors stop here, before writing,
    // so settings that could not be read are not replaced.
    if (read != 0 && read != ENOENT) {
        if (error)
            *error = "cannot read " + path + ": " + std::strerror(read);
        return false;
    }
    const int written = platform::WriteFileDurably(path, AddScreenSaverEntry(config, name, saverPath), 0644);
    if (written != 0) {
        if (error)
            *error = "cannot write " + path + ": " + std::strerror(written);
        return false;
    }
    return true;
}
