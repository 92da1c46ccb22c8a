// LocalConnection inside one player: names are claimed once, messages reach
// the receiver after the frame with copies of their arguments, and the sender
// hears "status" or "error".

#include "tests/support/ScriptTestSupport.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::SwfWriter;

namespace {

// A version 8 movie of one script, played for two frames (messages arrive after the first).
std::vector<std::string> run(const scripttest::Script& script)
{
    return scripttest::runMovie(scripttest::scriptFrames(8, {script}), 2);
}

void newConnection(ActionAssembler& a, const std::string& name)
{
    a.push({PushValue::str(name), PushValue::num(0), PushValue::str("LocalConnection")}).op(0x40).op(0x1D);
}

// trace(<obj>.<method>(args...))
void callAndTrace(ActionAssembler& a, const std::string& obj, const std::string& method,
                  const std::vector<PushValue>& args)
{
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        a.push({*it});
    a.push(static_cast<double>(args.size())).push(obj).op(0x1C).push(method).op(0x52).op(0x26);
}

}  // namespace

TEST(Avm1LocalConnection, MessagesReachTheReceiverWithCopiesAndTheSenderHearsTheOutcome)
{
    auto lines = run([](ActionAssembler& a) {
        newConnection(a, "rx");
        newConnection(a, "other");
        newConnection(a, "tx");
        // rx.show = function(o, f) { trace(o.v); trace(o === shared); trace(typeof f); }
        a.push("rx").op(0x1C).push("show");
        a.defineFunction("", {"o", "f"}, [](ActionAssembler& b) {
            b.push("o").op(0x1C).push("v").op(0x4E).op(0x26);
            b.push("o").op(0x1C).push("shared").op(0x1C).op(0x66).op(0x26);
            b.push("f").op(0x1C).op(0x44).op(0x26);
        });
        a.op(0x4F);
        a.push("tx").op(0x1C).push("onStatus");
        a.defineFunction("", {"info"}, [](ActionAssembler& b) {
            b.push("info").op(0x1C).push("level").op(0x4E).op(0x26);
        });
        a.op(0x4F);
        callAndTrace(a, "rx", "connect", {PushValue::str("Chan")});
        callAndTrace(a, "other", "connect", {PushValue::str("chan")});  // taken, in any case
        callAndTrace(a, "rx", "connect", {PushValue::str("second")});   // one name per connection
        a.push("shared").push("v").push(5.0).push(1.0).op(0x43).op(0x1D);
        a.push("f").defineFunction("", {}, [](ActionAssembler&) {}).op(0x1D);
        // trace(tx.send("chan", "show", shared, f))
        a.push("f").op(0x1C).push("shared").op(0x1C).push("show").push("chan").push(4.0);
        a.push("tx").op(0x1C).push("send").op(0x52).op(0x26);
        // the argument went by value: a change after send does not travel
        a.push("shared").op(0x1C).push("v").push(6.0).op(0x4F);
        callAndTrace(a, "tx", "send", {PushValue::str("chan"), PushValue::str("connect")});  // reserved
        callAndTrace(a, "tx", "send", {PushValue::str("nobody"), PushValue::str("show")});
    });
    // The receiver gets a copy made when the message was sent; the function
    // arrives as a plain object. The message to nobody is an error.
    EXPECT_EQ(lines, (std::vector<std::string>{"true", "false", "false", "true", "false", "true", "status", "5",
                                               "false", "object", "error"}));
}
