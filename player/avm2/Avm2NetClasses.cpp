// flash.net for the files of a movie's own folder: URLRequest,
// URLRequestHeader, URLVariables, URLLoader (text, binary and variables,
// handed over at the next frame: open, progress, httpStatus, complete or
// ioError), navigateToURL and sendToURL through the host's way out, and
// SharedObject kept for the run.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ByteArrayObject.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2Events.h"
#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/display/Movie.h"
#include "player/display/Navigator.h"

namespace player {

namespace {

// --- URLRequest: public fields, the method checked

Avm2Value reqInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& url = argAt(args, argc, 0);
    vm.setPublic(self, "url", url.isUndefined() ? Avm2Value::null() : vm.coerceString(url));
    vm.setPublic(self, "requestHeaders", Avm2Value::object(vm.newArray()));
    return Avm2Value();
}

Avm2Value reqMethod(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = self.objectOrNull();
    return o && o->slotCount() > 0 ? o->slot(0) : vm.str("GET");
}

Avm2Value reqSetMethod(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& v = argAt(args, argc, 0);
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"method" });
    std::string m = vm.toString(v)->utf8();
    if (m != "GET" && m != "get" && m != "POST" && m != "post")
        vm.throwError(Avm2ErrorKind::ArgumentError, 2008, { u"method" });
    if (Avm2Object* o = self.objectOrNull(); o && o->slotCount() > 0)
        o->slot(0) = v;
    return Avm2Value();
}

Avm2Value headerInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    vm.setPublic(self, "name", argc > 0 ? vm.coerceString(args[0]) : vm.str(""));
    vm.setPublic(self, "value", argc > 1 ? vm.coerceString(args[1]) : vm.str(""));
    return Avm2Value();
}

// --- URLVariables: a dynamic object of name=value pairs

std::string encode(const std::u16string& s)
{
    std::string utf8 = avm2utf::toUtf8(s), out;
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : utf8) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*' || c == '@' || c == '/' || c == '+') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::u16string decode(std::string_view s)
{
    std::string bytes;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            bytes += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else if (s[i] == '+') {
            bytes += ' ';
        } else {
            bytes += s[i];
        }
    }
    return avm2utf::fromUtf8(bytes);
}

void decodeInto(Avm2Vm& vm, const Avm2Value& self, const std::string& text)
{
    size_t at = 0;
    while (at <= text.size()) {
        size_t amp = text.find('&', at);
        std::string pair = text.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
        at = amp == std::string::npos ? text.size() + 1 : amp + 1;
        if (pair.empty())
            continue;
        size_t eq = pair.find('=');
        std::u16string name = decode(pair.substr(0, eq));
        std::u16string value = eq == std::string::npos ? u"" : decode(std::string_view(pair).substr(eq + 1));
        Avm2String* n = vm.intern(name);
        Avm2Value v = Avm2Value::string(vm.newString(value));
        Avm2Value old = vm.getPublic(self, n);
        if (old.isNullish()) {
            vm.setPublic(self, n, v);
        } else if (Avm2ArrayObject* a = asArray(old)) {
            a->push(vm, v);
        } else {
            Avm2ArrayObject* list = vm.newArray();
            list->push(vm, old);
            list->push(vm, v);
            vm.setPublic(self, n, Avm2Value::object(list));
        }
    }
}

Avm2Value varsDecode(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    std::string text = vm.toString(argAt(args, argc, 0))->utf8();
    if (text.find('=') == std::string::npos && !text.empty())
        vm.throwError(Avm2ErrorKind::Error, 2101);
    decodeInto(vm, self, text);
    return Avm2Value();
}

Avm2Value varsInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (argc > 0 && !args[0].isNullish())
        varsDecode(vm, self, args, argc);
    return Avm2Value();
}

Avm2Value varsToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = self.objectOrNull();
    std::string out;
    if (!o)
        return vm.str("");
    for (uint32_t i = o->nextEnumIndex(vm, 0); i; i = o->nextEnumIndex(vm, i)) {
        Avm2String* n = vm.toString(o->enumName(vm, i));
        Avm2Value v = o->enumValue(vm, i);
        auto add = [&](const Avm2Value& x) {
            if (!out.empty())
                out += '&';
            out += encode(std::u16string(n->view())) + "=" + encode(std::u16string(vm.toString(x)->view()));
        };
        if (Avm2ArrayObject* a = asArray(v)) {
            for (uint32_t k = 0; k < a->length(); ++k)
                add(a->get(k));
        } else {
            add(v);
        }
    }
    return Avm2Value::string(vm.newStringUtf8(out));
}

// --- URLLoader

Avm2Value loaderInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    vm.setPublic(self, "dataFormat", vm.str("text"));
    if (argc > 0 && !args[0].isNullish())
        vm.callProperty(self, vm.publicName(vm.name("load")), args, 1, false);
    return Avm2Value();
}

Avm2Value loaderLoad(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& req = argAt(args, argc, 0);
    if (req.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"request" });
    Avm2DispatcherObject* d = asDispatcher(self);
    Avm2Value url = vm.getPublic(req, "url");
    Avm2FlashClasses& fc = flashClasses(vm);
    if (d && fc.queueUrlLoad)
        fc.queueUrlLoad(vm, d, url.isNullish() ? "" : vm.toString(url)->utf8());
    return Avm2Value();
}

Avm2Value loaderClose(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value(); }

// --- navigateToURL / sendToURL

Avm2Value navigate(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& req = argAt(args, argc, 0);
    if (req.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"request" });
    Avm2Value url = vm.getPublic(req, "url");
    if (url.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"url" });
    std::string target = argc > 1 && !args[1].isNullish() ? vm.toString(args[1])->utf8() : "_blank";
    Avm2Engine* e = engineOf(vm);
    if (!e)
        return Avm2Value();
    Movie& m = e->movie();
    std::string u = vm.toString(url)->utf8();
    // The request's method; URLVariables data go as the request's variables, any
    // other data (a String) as the address's query.
    const std::string method = vm.toString(vm.getPublic(req, "method"))->utf8();
    const NavigatorMethod how = method == "POST" ? NavigatorMethod::Post : NavigatorMethod::Get;
    std::vector<std::pair<std::string, std::string>> vars;
    Avm2Value data = vm.getPublic(req, "data");
    bool isVariables = false;
    if (Avm2Object* o = data.objectOrNull())
        for (Avm2ClassObject* c = o->instanceClass(); c && !isVariables; c = c->base)
            isVariables = c == flashClasses(vm).urlVariables;
    if (isVariables) {
        const std::string text = vm.toString(data)->utf8();
        size_t at = 0;
        while (at < text.size()) {
            size_t amp = text.find('&', at);
            std::string pair = text.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
            at = amp == std::string::npos ? text.size() : amp + 1;
            if (pair.empty())
                continue;
            size_t eq = pair.find('=');
            vars.emplace_back(avm2utf::toUtf8(decode(pair.substr(0, eq))),
                eq == std::string::npos ? std::string() : avm2utf::toUtf8(decode(std::string_view(pair).substr(eq + 1))));
        }
    } else if (!data.isNullish()) {
        const std::string query = vm.toString(data)->utf8();
        if (!query.empty())
            u += (u.find('?') == std::string::npos ? "?" : "&") + query;
    }
    if (Navigator* n = m.host().navigator()) {
        n->navigateToUrl(u, target, how, vars);
    } else if (m.inUserClick() && (u.rfind("http://", 0) == 0 || u.rfind("https://", 0) == 0)) {
        m.host().openUrl(u, target);
    }
    return Avm2Value();
}

Avm2Value sendTo(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    if (argAt(args, argc, 0).isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"request" });
    return Avm2Value();
}

// --- SharedObject: data kept for the run of the movie

Avm2Value soGetLocal(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    std::u16string name(vm.toString(argAt(args, argc, 0))->view());
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2Value holder = vm.getPublic(Avm2Value::object(fc.sharedObject), "__objects");
    if (!holder.isObject()) {
        holder = Avm2Value::object(vm.newObject());
        vm.setPublic(Avm2Value::object(fc.sharedObject), "__objects", holder);
    }
    Avm2String* key = vm.intern(name);
    Avm2Value so = vm.getPublic(holder, key);
    if (!so.isObject()) {
        so = Avm2Value::object(vm.createInstance(fc.sharedObject));
        vm.setPublic(so, "data", Avm2Value::object(vm.newObject()));
        vm.setPublic(holder, key, so);
    }
    return so;
}

Avm2Value soFlush(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t) { return vm.str("flushed"); }
Avm2Value soNothing(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value(); }
Avm2Value soSize(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::fromInt(0); }

Avm2Value soClear(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    vm.setPublic(self, "data", Avm2Value::object(vm.newObject()));
    return Avm2Value();
}

}  // namespace

void decodeUrlVariables(Avm2Vm& vm, const Avm2Value& target, const std::string& text) { decodeInto(vm, target, text); }

void installNetClasses(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassObject* object = vm.builtins().objectClass;

    Avm2ClassBuilder rb(vm, "flash.net::URLRequest", object, false, true);
    rb.init(reqInit)
        .slot("__method", vm.str("GET"))
        .slot("url", Avm2Value::null())
        .slot("data", Avm2Value::null())
        .slot("contentType", vm.str("application/x-www-form-urlencoded"))
        .slot("requestHeaders", Avm2Value::null())
        .slot("digest", Avm2Value::null())
        .slot("followRedirects", Avm2Value::boolean(true), Avm2Coercion::Boolean)
        .slot("idleTimeout", Avm2Value::fromInt(0), Avm2Coercion::Number)
        .slot("cacheResponse", Avm2Value::boolean(true), Avm2Coercion::Boolean)
        .slot("manageCookies", Avm2Value::boolean(true), Avm2Coercion::Boolean)
        .slot("useCache", Avm2Value::boolean(true), Avm2Coercion::Boolean)
        .slot("userAgent", Avm2Value::null())
        .slot("authenticate", Avm2Value::boolean(true), Avm2Coercion::Boolean)
        .getter("method", reqMethod)
        .setter("method", reqSetMethod);
    rb.done();

    Avm2ClassBuilder hb(vm, "flash.net::URLRequestHeader", object, false, true);
    hb.init(headerInit).slot("name", Avm2Value::null()).slot("value", Avm2Value::null());
    hb.done();

    Avm2ClassBuilder vb(vm, "flash.net::URLVariables", object, true);
    vb.init(varsInit).method("decode", varsDecode, 1).method("toString", varsToString, 0);
    fc.urlVariables = vb.done();

    Avm2ClassBuilder lb(vm, "flash.net::URLLoader", fc.eventDispatcher);
    lb.init(loaderInit)
        .slot("data", Avm2Value())
        .slot("dataFormat", vm.str("text"))
        .slot("bytesLoaded", Avm2Value::fromInt(0), Avm2Coercion::Uint)
        .slot("bytesTotal", Avm2Value::fromInt(0), Avm2Coercion::Uint)
        .method("load", loaderLoad, 1)
        .method("close", loaderClose, 0);
    fc.urlLoader = lb.done();

    vm.defineGlobal(vm.internNs(Avm2NsKind::Public, vm.name("flash.net")), vm.name("navigateToURL"),
        Avm2Value::object(vm.newNativeFunction(navigate, 1, "navigateToURL")));
    vm.defineGlobal(vm.internNs(Avm2NsKind::Public, vm.name("flash.net")), vm.name("sendToURL"),
        Avm2Value::object(vm.newNativeFunction(sendTo, 1, "sendToURL")));

    Avm2ClassBuilder sb(vm, "flash.net::SharedObject", fc.eventDispatcher);
    sb.slot("data", Avm2Value::null())
        .slot("client", Avm2Value::null())
        .slot("objectEncoding", Avm2Value::fromInt(3), Avm2Coercion::Uint)
        .slot("fps", Avm2Value::fromInt(0), Avm2Coercion::Number)
        .getter("size", soSize)
        .method("flush", soFlush, 0)
        .method("clear", soClear, 0)
        .method("close", soNothing, 0)
        .method("setProperty", soNothing, 1)
        .method("setDirty", soNothing, 1)
        .staticMethod("getLocal", soGetLocal, 1)
        .staticMethod("getRemote", soGetLocal, 1)
        .staticVar("defaultObjectEncoding", Avm2Value::fromInt(3));
    fc.sharedObject = sb.done();
}

}  // namespace player
