#pragma once
// A small way to write ActionScript 3 test movies as instruction text: a
// script initialiser (or a document class's constructor) in the assembler's
// text form, where `{fn:NAME}` stands for the method index of a function
// added with fn(NAME, text). Functions take their arguments in registers 1..n
// and close over the global scope, so `getlex` finds what the script set
// with `findproperty x` / `setproperty x`.

#include "tests/support/ScriptTestSupport.h"
#include "tools/AbcMovie.h"

#include <map>
#include <string>
#include <vector>

namespace as3test {

class Script {
public:
    /// Adds a function of `params` arguments whose body is `text` (after getlocal0, pushscope).
    Script& fn(const std::string& name, const std::string& text, uint32_t params = 1)
    {
        funcs_.push_back({ name, text, params });
        return *this;
    }

    /// The movie: its script initialiser (or document class constructor) runs `body`.
    swfwriter::Bytes movie(const std::string& body, const swfwriter::As3MovieOptions& options = {})
    {
        swfwriter::AbcAssembler abc;
        std::map<std::string, uint32_t> index;
        for (const Func& f : funcs_) {
            swfwriter::AbcCode code(abc);
            code.getlocal_0().pushscope().text(expand(f.text, index)).returnvoid();
            swfwriter::AbcMethodInfo info;
            info.params.assign(f.params, 0);
            index[f.name] = abc.method(info, code, { .initScopeDepth = 0 });
        }
        std::string text = expand(body, index);
        auto write = [&](swfwriter::AbcCode& code) { code.text(text); };
        if (options.documentClass) {
            swfwriter::addDocumentClass(abc, write, options);
            return swfwriter::as3Movie(abc.finish(), options.className, options);
        }
        swfwriter::addScript(abc, write);
        return swfwriter::as3Movie(abc.finish(), {}, options);
    }

    /// Runs the movie for `frames` frames and returns its trace lines.
    std::vector<std::string> run(const std::string& body, int frames = 1, const swfwriter::As3MovieOptions& options = {})
    {
        return scripttest::runMovie(movie(body, options), frames);
    }

private:
    struct Func {
        std::string name, text;
        uint32_t params;
    };
    static std::string expand(std::string text, const std::map<std::string, uint32_t>& index)
    {
        for (size_t at = text.find("{fn:"); at != std::string::npos; at = text.find("{fn:", at)) {
            size_t end = text.find('}', at);
            auto it = index.find(text.substr(at + 4, end - at - 4));
            std::string n = it == index.end() ? "0" : std::to_string(it->second);
            text.replace(at, end - at + 1, n);
        }
        return text;
    }
    std::vector<Func> funcs_;
};

}  // namespace as3test
