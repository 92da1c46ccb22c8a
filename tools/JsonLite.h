#pragma once
// A small JSON reader for the tools (input event lists of test cases).

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tools {

struct JsonValue {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    double number = 0;
    bool boolean = false;
    std::string text;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;

    /// Member by name, or a shared null value.
    const JsonValue& operator[](const std::string& key) const;
    /// Parses a document; false when it is not valid JSON.
    static bool parse(const std::string& text, JsonValue& out);
};

}  // namespace tools
