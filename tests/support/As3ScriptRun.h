#pragma once
// Runs ActionScript 3 byte code written with the project's ABC assembler in a
// machine of its own and collects what it traces: the class library's tests
// write a script initialiser (in the assembler's text form or call by call)
// and compare the lines. An error no script catches prints its text and stack
// as the player does; errorLine() keeps the first line of such a trace.

#include "player/avm2/Avm2Vm.h"
#include "tools/AbcAssembler.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace as3run {

using swfwriter::AbcAssembler;
using swfwriter::AbcCode;

/// Runs a script whose initialiser is `write`'s code between `getlocal0,
/// pushscope` and `returnvoid`; returns the trace lines.
inline std::vector<std::string> run(const std::function<void(AbcAssembler&, AbcCode&)>& write, int swfVersion = 10,
                                    const std::function<void(player::Avm2Vm&)>& after = {})
{
    AbcAssembler abc;
    AbcCode code(abc);
    code.getlocal_0().pushscope();
    write(abc, code);
    code.returnvoid();
    abc.script({ .init = abc.method({}, code) });
    const std::vector<uint8_t> bytes = abc.finish();
    std::vector<std::string> lines;
    player::Avm2Vm vm(swfVersion);
    vm.setTraceSink([&](const std::string& l) { lines.push_back(l); });
    vm.loadAbc(bytes.data(), bytes.size(), false);
    if (after)
        after(vm);
    return lines;
}

/// The same with the code in the assembler's text form.
inline std::vector<std::string> runText(std::string_view text, int swfVersion = 10)
{
    return run([&](AbcAssembler&, AbcCode& c) { c.text(text); }, swfVersion);
}

/// The first line of a trace (an uncaught error without its stack lines).
inline std::string errorLine(const std::string& line)
{
    return line.substr(0, line.find('\n'));
}

/// "#index" of a pool entry, for the text form.
inline std::string ref(uint32_t index)
{
    return "#" + std::to_string(index);
}

}  // namespace as3run
