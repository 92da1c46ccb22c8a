#pragma once
// A small way to write ActionScript 3 test movies as instruction text: a
// script initialiser (or a document class's constructor) in the assembler's
// text form, where `{fn:NAME}` stands for the method index of a function
// added with fn(NAME, text). Functions take their arguments in registers 1..n
// and close over the global scope, so `getlex` finds what the script set
// with `findproperty x` / `setproperty x`.

#include "tests/support/ScriptTestSupport.h"
#include "tools/AbcMovie.h"

#include <functional>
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

    /// More definitions of the movie's ABC, made before its script.
    Script& define(std::function<void(swfwriter::AbcAssembler&)> f)
    {
        defines_.push_back(std::move(f));
        return *this;
    }
    /// A DefineBinaryData tag ahead of the movie's code.
    Script& binaryData(uint16_t id, const swfwriter::Bytes& data)
    {
        swfwriter::Bytes body { static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8), 0, 0, 0, 0 };
        body.insert(body.end(), data.begin(), data.end());
        return tag(87, body);
    }
    /// Any tag ahead of the movie's code (a character definition).
    Script& tag(uint16_t code, const swfwriter::Bytes& body)
    {
        tags_.emplace_back(code, body);
        return *this;
    }
    /// Links a character id to a class (SymbolClass, beside the document class's own link).
    Script& symbol(uint16_t id, const std::string& className)
    {
        symbols_.emplace_back(id, className);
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
        for (const auto& d : defines_)
            d(abc);
        std::string text = expand(body, index);
        auto write = [&](swfwriter::AbcCode& code) { code.text(text); };
        if (!tags_.empty() || !symbols_.empty()) {
            if (options.documentClass)
                swfwriter::addDocumentClass(abc, write, options);
            else
                swfwriter::addScript(abc, write);
            swfwriter::SwfWriter swf(options.version, options.stage, options.frameRate);
            swfwriter::fileAttributes(swf, swfwriter::fileattr::ActionScript3);
            swf.setBackground({ 255, 255, 255, 255 });
            for (const auto& [code, body] : tags_)
                swf.tag(code, body);
            swfwriter::doAbc2(swf, options.documentClass ? uint32_t { swfwriter::doabc::LazyInitialize } : 0u,
                options.abcName, abc.finish());
            auto links = symbols_;
            if (options.documentClass)
                links.emplace_back(0, options.className);
            swfwriter::symbolClass(swf, links);
            swf.showFrame();
            return swf.finish(options.compression);
        }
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
    std::vector<std::function<void(swfwriter::AbcAssembler&)>> defines_;
    std::vector<std::pair<uint16_t, swfwriter::Bytes>> tags_;
    std::vector<std::pair<uint16_t, std::string>> symbols_;
};

}  // namespace as3test
