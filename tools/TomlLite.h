#pragma once
// A small reader for the subset of TOML that test descriptions use: tables,
// arrays of tables, dotted and quoted keys, inline tables, strings, numbers,
// booleans and arrays. Everything is flattened to dotted paths; the n-th entry
// of an array of tables or of an array value gets "[n]" appended to its key,
// e.g. "image_comparisons.output.checks[1].tolerance".

#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

namespace tools {

class TomlLite {
public:
    /// Parses `text`; unknown syntax on a line skips that line.
    void parse(const std::string& text);

    std::optional<std::string> string(const std::string& path) const;
    std::optional<double> number(const std::string& path) const;
    std::optional<bool> boolean(const std::string& path) const;
    /// Every key that starts with `prefix`.
    std::vector<std::string> keysUnder(const std::string& prefix) const;
    bool has(const std::string& path) const { return values_.count(path) > 0; }
    /// True when a [table] or [[table]] header of that name appeared.
    bool hasTable(const std::string& path) const { return tables_.count(path) > 0; }

private:
    struct Value {
        enum Kind { String, Number, Bool } kind = String;
        std::string text;
        double number = 0;
    };
    void setValue(const std::string& path, const std::string& raw, size_t& pos);
    std::map<std::string, Value> values_;
    std::map<std::string, int> arrayCounts_;
    std::map<std::string, int> tables_;
};

}  // namespace tools
