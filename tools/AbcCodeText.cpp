// The text form of AbcCode (tools/AbcCode.h describes it).

#include "tools/AbcAssembler.h"
#include "tools/AbcCode.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace swfwriter {

namespace {

struct Token {
    enum Kind { Word, Number, Text, PoolIndex } kind = Word;
    std::string text;
};

[[noreturn]] void fail(int line, const std::string& what)
{
    throw std::invalid_argument("abc text line " + std::to_string(line) + ": " + what);
}

bool wordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
        || c == '.' || c == ':' || c == '-' || c == '+';
}

// Splits a line into words, numbers, quoted strings and #indices; stops at a comment.
std::vector<Token> tokens(std::string_view s, int line)
{
    std::vector<Token> out;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
            ++i;
        } else if (c == ';' || (c == '/' && i + 1 < s.size() && s[i + 1] == '/')) {
            break;
        } else if (c == '"') {
            Token t { Token::Text, {} };
            ++i;
            for (;;) {
                if (i >= s.size())
                    fail(line, "unterminated string");
                char d = s[i++];
                if (d == '"')
                    break;
                if (d == '\\') {
                    if (i >= s.size())
                        fail(line, "unterminated string");
                    d = s[i++];
                    switch (d) {
                    case 'n': d = '\n'; break;
                    case 't': d = '\t'; break;
                    case 'r': d = '\r'; break;
                    case '0': d = '\0'; break;
                    default: break;  // \" \\ and any other character stand for themselves
                    }
                }
                t.text.push_back(d);
            }
            out.push_back(std::move(t));
        } else if (c == '#') {
            size_t j = i + 1;
            while (j < s.size() && s[j] >= '0' && s[j] <= '9')
                ++j;
            if (j == i + 1)
                fail(line, "# needs a pool index");
            out.push_back({ Token::PoolIndex, std::string(s.substr(i + 1, j - i - 1)) });
            i = j;
        } else if (wordChar(c)) {
            size_t j = i;
            while (j < s.size() && wordChar(s[j]))
                ++j;
            const std::string w(s.substr(i, j - i));
            const bool numeric = (c >= '0' && c <= '9') || ((c == '-' || c == '+' || c == '.') && w.size() > 1);
            out.push_back({ numeric ? Token::Number : Token::Word, w });
            i = j;
        } else {
            fail(line, std::string("unexpected character '") + c + "'");
        }
    }
    return out;
}

int64_t integerOf(const Token& t, int line)
{
    if (t.kind != Token::Number && t.kind != Token::PoolIndex)
        fail(line, "expected a number, found '" + t.text + "'");
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(t.text.c_str(), &end, 0);
    if (errno != 0 || end == t.text.c_str() || *end != '\0')
        fail(line, "not an integer: " + t.text);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<uint32_t>::max())
        fail(line, "out of range: " + t.text);
    return v;
}

uint32_t unsignedOf(const Token& t, int line)
{
    const int64_t v = integerOf(t, line);
    if (v < 0)
        fail(line, "expected an unsigned number, found " + t.text);
    return static_cast<uint32_t>(v);
}

double doubleOf(const Token& t, int line)
{
    if (t.kind == Token::Word || t.kind == Token::Number) {
        if (t.text == "NaN")
            return std::numeric_limits<double>::quiet_NaN();
        if (t.text == "Infinity" || t.text == "+Infinity")
            return std::numeric_limits<double>::infinity();
        if (t.text == "-Infinity")
            return -std::numeric_limits<double>::infinity();
    }
    if (t.kind != Token::Number)
        fail(line, "expected a number, found '" + t.text + "'");
    char* end = nullptr;
    const double v = std::strtod(t.text.c_str(), &end);
    if (end == t.text.c_str() || *end != '\0')
        fail(line, "not a number: " + t.text);
    return v;
}

}  // namespace

AbcCode& AbcCode::text(std::string_view source)
{
    int lineNumber = 1;
    size_t start = 0;
    while (start <= source.size()) {
        size_t end = source.find('\n', start);
        if (end == std::string_view::npos)
            end = source.size();
        textLine(source.substr(start, end - start), lineNumber);
        ++lineNumber;
        start = end + 1;
    }
    return *this;
}

void AbcCode::textLine(std::string_view source, int line)
{
    std::vector<Token> t = tokens(source, line);
    // Labels: "name:" alone or before an instruction.
    while (!t.empty() && t.front().kind == Token::Word && t.front().text.size() > 1 && t.front().text.back() == ':'
        && t.front().text[t.front().text.size() - 2] != ':') {
        mark(t.front().text.substr(0, t.front().text.size() - 1));
        t.erase(t.begin());
    }
    if (t.empty())
        return;
    if (t.front().kind != Token::Word)
        fail(line, "expected an instruction, found '" + t.front().text + "'");
    const AbcOpcode* op = AbcOpcode::byName(t.front().text);
    if (!op)
        fail(line, "unknown instruction " + t.front().text);
    const std::vector<Token> args(t.begin() + 1, t.end());

    auto want = [&](size_t n) {
        if (args.size() != n)
            fail(line, std::string(op->name) + " takes " + std::to_string(n) + " operand(s)");
    };
    // A multiname: #index, or a (quoted) QName in a package namespace.
    auto nameOf = [&](const Token& a) -> uint32_t {
        if (a.kind == Token::PoolIndex)
            return unsignedOf(a, line);
        if (a.kind == Token::Number)
            fail(line, "expected a name, found " + a.text);
        return abc_->qname(a.text);
    };
    auto labelOf = [&](const Token& a) -> std::string {
        if (a.kind != Token::Word)
            fail(line, "expected a label, found '" + a.text + "'");
        return a.text;
    };

    switch (op->operands) {
    case AbcOperands::None:
        want(0);
        emit(op->code, {});
        break;
    case AbcOperands::Index:
    case AbcOperands::Local:
    case AbcOperands::Count:
        want(1);
        emit(op->code, { unsignedOf(args[0], line) });
        break;
    case AbcOperands::Name:
        want(1);
        emit(op->code, { nameOf(args[0]) });
        break;
    case AbcOperands::NameCount:
        want(2);
        emit(op->code, { nameOf(args[0]), unsignedOf(args[1], line) });
        break;
    case AbcOperands::IndexCount:
    case AbcOperands::LocalLocal:
        want(2);
        emit(op->code, { unsignedOf(args[0], line), unsignedOf(args[1], line) });
        break;
    case AbcOperands::Byte:
        want(1);
        emitByte(op->code, static_cast<uint8_t>(integerOf(args[0], line) & 0xFF));
        break;
    case AbcOperands::Short:
        want(1);
        pushshort(static_cast<int32_t>(integerOf(args[0], line)));
        break;
    case AbcOperands::String:
        want(1);
        if (args[0].kind == Token::PoolIndex)
            emit(op->code, { unsignedOf(args[0], line) });
        else if (args[0].kind == Token::Text)
            emit(op->code, { abc_->string(args[0].text) });
        else
            fail(line, std::string(op->name) + " takes a quoted string or #index");
        break;
    case AbcOperands::Int:
    case AbcOperands::Uint:
    case AbcOperands::Double: {
        want(1);
        uint32_t index = 0;
        if (args[0].kind == Token::PoolIndex)
            index = unsignedOf(args[0], line);
        else if (op->operands == AbcOperands::Int)
            index = abc_->integer(static_cast<int32_t>(integerOf(args[0], line)));
        else if (op->operands == AbcOperands::Uint)
            index = abc_->uinteger(unsignedOf(args[0], line));
        else
            index = abc_->number(doubleOf(args[0], line));
        emit(op->code, { index });
        break;
    }
    case AbcOperands::Branch:
        want(1);
        emitBranch(op->code, labelOf(args[0]));
        break;
    case AbcOperands::Switch: {
        if (args.size() < 2)
            fail(line, "lookupswitch takes a default label and one case at least");
        std::vector<std::string> cases;
        for (size_t i = 1; i < args.size(); ++i)
            cases.push_back(labelOf(args[i]));
        emitSwitch(labelOf(args[0]), cases);
        break;
    }
    case AbcOperands::Debug:
        want(4);
        emitDebug(static_cast<uint8_t>(unsignedOf(args[0], line)),
            args[1].kind == Token::Text ? abc_->string(args[1].text) : unsignedOf(args[1], line),
            static_cast<uint8_t>(unsignedOf(args[2], line)), unsignedOf(args[3], line));
        break;
    }
}

}  // namespace swfwriter
