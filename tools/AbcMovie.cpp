#include "tools/AbcMovie.h"

namespace swfwriter {

namespace {

void put32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

void putText(Bytes& out, const std::string& s)
{
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

// A class's protected namespace is named "package:Class".
std::string protectedUri(const std::string& className)
{
    const size_t sep = className.rfind("::");
    return sep == std::string::npos ? className : className.substr(0, sep) + ":" + className.substr(sep + 2);
}

}  // namespace

void fileAttributes(TagList& tags, uint32_t flags)
{
    Bytes body;
    put32(body, flags);
    tags.tag(69, body);
}

void doAbc(TagList& tags, const Bytes& abc)
{
    tags.tag(72, abc);
}

void doAbc2(TagList& tags, uint32_t flags, const std::string& name, const Bytes& abc)
{
    Bytes body;
    put32(body, flags);
    putText(body, name);
    body.insert(body.end(), abc.begin(), abc.end());
    tags.tag(82, body);
}

void symbolClass(TagList& tags, const std::vector<std::pair<uint16_t, std::string>>& symbols)
{
    Bytes body;
    body.push_back(static_cast<uint8_t>(symbols.size() & 0xFF));
    body.push_back(static_cast<uint8_t>(symbols.size() >> 8));
    for (const auto& [id, name] : symbols) {
        body.push_back(static_cast<uint8_t>(id & 0xFF));
        body.push_back(static_cast<uint8_t>(id >> 8));
        putText(body, name);
    }
    tags.tag(76, body);
}

uint32_t addScript(AbcAssembler& abc, const ScriptBody& body)
{
    AbcCode init(abc);
    init.getlocal_0().pushscope();
    if (body)
        body(init);
    init.returnvoid();
    return abc.script({ .init = abc.method({}, init) });
}

uint32_t addDocumentClass(AbcAssembler& abc, const ScriptBody& body, const As3MovieOptions& options)
{
    const uint32_t name = abc.qname(options.className);
    const std::string& base = options.baseChain.empty() ? std::string("Object") : options.baseChain.back();
    const uint32_t baseName = abc.qname(base);
    // The scopes a class's methods close over: the global object, then each
    // ancestor class, then (for instance methods) the class itself.
    const auto classScopes = static_cast<uint32_t>(1 + options.baseChain.size());

    AbcCode ctor(abc);
    ctor.getlocal_0().pushscope().getlocal_0().constructsuper(0);
    if (body)
        body(ctor);
    ctor.returnvoid();
    const uint32_t iinit = abc.method({}, ctor, { .initScopeDepth = classScopes + 1 });

    AbcCode cinitCode(abc);
    cinitCode.getlocal_0().pushscope().returnvoid();
    const uint32_t cinit = abc.method({}, cinitCode, { .initScopeDepth = classScopes });

    const uint32_t index = abc.defineClass(
        { .name = name,
            .superName = baseName,
            .flags = abcinstance::Sealed,
            .protectedNs = abc.ns(AbcNs::Protected, protectedUri(options.className)),
            .iinit = iinit },
        { .cinit = cinit });

    // The script creates the class with its ancestors on the scope stack, as
    // compilers do, and stores it in its slot of the global object.
    AbcCode init(abc);
    init.getlocal_0().pushscope().getscopeobject(0);
    for (const std::string& ancestor : options.baseChain)
        init.getlex(abc.qname(ancestor)).pushscope();
    init.getlex(baseName).newclass(index);
    for (size_t i = 0; i < options.baseChain.size(); ++i)
        init.popscope();
    init.initproperty(name).returnvoid();
    abc.script({ .init = abc.method({}, init), .traits = { AbcTrait::classTrait(name, index, 1) } });
    return index;
}

Bytes as3Movie(const Bytes& abc, const std::string& documentClass, const As3MovieOptions& options)
{
    SwfWriter swf(options.version, options.stage, options.frameRate);
    fileAttributes(swf, fileattr::ActionScript3);
    swf.setBackground({ 255, 255, 255, 255 });
    doAbc2(swf, documentClass.empty() ? 0u : uint32_t { doabc::LazyInitialize }, options.abcName, abc);
    if (!documentClass.empty())
        symbolClass(swf, { { 0, documentClass } });
    swf.showFrame();
    return swf.finish(options.compression);
}

Bytes scriptMovie(const ScriptBody& body, const As3MovieOptions& options)
{
    AbcAssembler abc;
    if (options.documentClass) {
        addDocumentClass(abc, body, options);
        return as3Movie(abc.finish(), options.className, options);
    }
    addScript(abc, body);
    return as3Movie(abc.finish(), {}, options);
}

Bytes traceMovie(const std::vector<std::string>& lines, const As3MovieOptions& options)
{
    return scriptMovie(
        [&lines](AbcCode& code) {
            for (const std::string& line : lines)
                code.trace(line);
        },
        options);
}

}  // namespace swfwriter
