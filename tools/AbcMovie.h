#pragma once
// ActionScript 3 movies for tests: the tags that carry ABC in a SWF and whole
// movies whose script initialiser or document class runs given code
// (tools/AbcAssembler.h has an example).

#include "tools/AbcAssembler.h"
#include "tools/SwfWriter.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace swfwriter {

/// FileAttributes flags.
namespace fileattr {
enum : uint32_t {
    UseNetwork = 0x01,
    ActionScript3 = 0x08,
    HasMetadata = 0x10,
    UseGpu = 0x20,
    UseDirectBlit = 0x40,
};
}

/// DoABC2 flags: 1 parses the ABC and runs its scripts only when a name they
/// define is first needed (a document class through SymbolClass); 0 also runs
/// the last script's initialiser at once.
namespace doabc {
enum : uint32_t { LazyInitialize = 0x01 };
}

/// FileAttributes (69), which a movie has first: the flags in a 32-bit field.
void fileAttributes(TagList& tags, uint32_t flags);
/// DoABC (72): the ABC file alone.
void doAbc(TagList& tags, const Bytes& abc);
/// DoABC2 (82): flags, a name and the ABC file.
void doAbc2(TagList& tags, uint32_t flags, const std::string& name, const Bytes& abc);
/// SymbolClass (76): (character id, class name) pairs; id 0 names the document class.
void symbolClass(TagList& tags, const std::vector<std::pair<uint16_t, std::string>>& symbols);

/// How scriptMovie() lays out its movie.
struct As3MovieOptions {
    uint8_t version = 10;
    Rect stage { 0, 550 * 20, 0, 400 * 20 };
    double frameRate = 24;
    Compression compression = Compression::None;
    /// Run the code in the constructor of a document class (after super())
    /// instead of in the script initialiser.
    bool documentClass = false;
    std::string className = "Main";  // in the public package
    /// The document class's ancestors from Object down to its base class.
    std::vector<std::string> baseChain { "Object", "flash.events::EventDispatcher", "flash.display::DisplayObject",
        "flash.display::InteractiveObject", "flash.display::DisplayObjectContainer", "flash.display::Sprite",
        "flash.display::MovieClip" };
    std::string abcName = "frame1";  // the DoABC2 name
};

/// Writes the code a test runs; `code` already holds `getlocal0, pushscope`
/// (and super() in a constructor) and gets `returnvoid` after.
using ScriptBody = std::function<void(AbcCode& code)>;

/// Adds to `abc` a script whose initialiser runs `body`; returns the script's index.
uint32_t addScript(AbcAssembler& abc, const ScriptBody& body);
/// Adds to `abc` a document class as `options` describes, with the script that
/// defines it; its constructor runs `body`. Returns the class's index.
uint32_t addDocumentClass(AbcAssembler& abc, const ScriptBody& body, const As3MovieOptions& options = {});
/// A one-frame AS3 movie of `abc`: FileAttributes, SetBackgroundColor, DoABC2
/// (lazy when there is a document class), SymbolClass naming the document
/// class when `documentClass` is not empty, ShowFrame.
Bytes as3Movie(const Bytes& abc, const std::string& documentClass = {}, const As3MovieOptions& options = {});
/// A movie whose script initialiser (or document class) runs `body`.
Bytes scriptMovie(const ScriptBody& body, const As3MovieOptions& options = {});
/// A movie that traces each of `lines` in order.
Bytes traceMovie(const std::vector<std::string>& lines, const As3MovieOptions& options = {});

}  // namespace swfwriter
