// Requests a movie makes of the world outside the player: opening pages,
// loading variables, fetching with a body and sockets. They all go to the
// host's Navigator; without one only reads of files next to the movie work.
#include "player/avm1/Avm1Engine.h"

#include "player/avm1/Avm1Function.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/avm1/Avm1XmlSocketClass.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"
#include "player/display/MovieDef.h"
#include "player/display/Navigator.h"
#include "player/display/PlayerHost.h"

#include <algorithm>
#include <cctype>

namespace player {

namespace {

NavigatorMethod methodOf(int method)
{
    return method == 1 ? NavigatorMethod::Get : method == 2 ? NavigatorMethod::Post : NavigatorMethod::None;
}

// The variables of an object as a form sends them: for..in order (newest
// first), functions left out, undefined as the word.
std::vector<std::pair<std::string, std::string>> formVariables(Avm1Interpreter& vm, Avm1Object* o)
{
    std::vector<std::pair<std::string, std::string>> out;
    if (!o)
        return out;
    std::vector<std::string> names;
    o->enumerableNames(vm, names);
    for (const std::string& name : names) {
        Avm1Value v = o->get(vm, name);
        if (v.isObject() && v.asObject()->isCallable())
            continue;
        out.emplace_back(name, v.isUndefined() ? std::string("undefined") : vm.toString(v));
    }
    return out;
}

// application/x-www-form-urlencoded: letters, digits and -_.* stay, a space
// becomes '+', every other byte %XX.
std::string formEscape(const std::string& s)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : s) {
        if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.' || ch == '*') {
            out += static_cast<char>(ch);
        } else if (ch == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[ch >> 4];
            out += kHex[ch & 15];
        }
    }
    return out;
}

std::string formEncode(const std::vector<std::pair<std::string, std::string>>& vars)
{
    std::string out;
    for (const auto& [name, value] : vars) {
        if (!out.empty())
            out += '&';
        out += formEscape(name) + "=" + formEscape(value);
    }
    return out;
}

// Browsers take "_blank" in any case and with or without the underscore;
// every other window name goes through as written.
std::string normalizedWindow(const std::string& target)
{
    std::string t = target;
    if (!t.empty() && t[0] == '_')
        t.erase(0, 1);
    if (t.size() == 5) {
        std::string lower;
        for (char ch : t)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (lower == "blank")
            return "_blank";
    }
    return target;
}

// A web page (http, https) or a new mail: what a user's click may open.
bool isWebLink(const std::string& url)
{
    std::string head;
    for (size_t i = 0; i < url.size() && i < 8; ++i)
        head += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    auto after = [&](const std::string& scheme) { return head.rfind(scheme, 0) == 0 && url.size() > scheme.size(); };
    return after("http://") || after("https://") || after("mailto:");
}

// Runs once the frame's scripts are done: the answer of a loadVariables.
Avm1Value deliverVariablesLater(Avm1CallArgs& c)
{
    static_cast<Avm1Engine&>(c.vm.host()).deliverVariables(c.arg(0).asObject(), c.vm.toString(c.arg(1)));
    return {};
}

// A failed load, after the frame: (loader, clip, address).
Avm1Value reportLoadError(Avm1CallArgs& c)
{
    static_cast<Avm1Engine&>(c.vm.host()).loadFailed(c.arg(0).asObject(), c.arg(1).asObject(), c.vm.toString(c.arg(2)));
    return {};
}

}  // namespace

void Avm1Engine::loadFailedLater(Avm1Object* loader, Avm1Object* clip, const std::string& url)
{
    callLater(Avm1Value(vm_.newNative(reportLoadError)),
              {loader ? Avm1Value(loader) : Avm1Value(), clip ? Avm1Value(clip) : Avm1Value(), Avm1Value(url)});
}

void Avm1Engine::loadFailed(Avm1Object* loader, Avm1Object* clip, const std::string& url)
{
    // The clip reports the address it was asked to load as its own.
    if (MovieClip* target = clipOf(clip))
        target->failedLoadUrl = url;
    // loader.broadcastMessage("onLoadError", clip, "URLNotFound")
    if (loader)
        vm_.callMethodIfPresent(loader, "broadcastMessage",
                                {Avm1Value("onLoadError"), clip ? Avm1Value(clip) : Avm1Value(), Avm1Value("URLNotFound")});
}

void Avm1Engine::navigate(Avm1Object* sender, const std::string& url, const std::string& target, int method)
{
    // Only a host's way out of the player opens pages; by itself the engine
    // never leaves it on a script's word.
    Navigator* n = movie_.host().navigator();
    if (!n) {
        // Without one, a web page or a new mail opens only for the user's own
        // click: never from a frame script, and never a script address, a local
        // file or a program.
        if (movie_.inUserClick() && isWebLink(url))
            movie_.host().openUrl(url, normalizedWindow(target));
        return;
    }
    std::vector<std::pair<std::string, std::string>> vars;
    if (method == 1 || method == 2)
        vars = formVariables(vm_, sender);
    n->navigateToUrl(url, normalizedWindow(target), methodOf(method), vars);
}

void Avm1Engine::loadVariables(Avm1Object* target, Avm1Object* sender, const std::string& url, int method)
{
    if (!target || url.empty())
        return;
    NavigatorRequest r;
    r.url = url;
    if (method == 1 || method == 2) {
        std::string form = formEncode(formVariables(vm_, sender));
        if (method == 1) {
            if (!form.empty())
                r.url += (url.find('?') == std::string::npos ? "?" : "&") + form;
        } else {
            r.method = NavigatorMethod::Post;
            r.mimeType = "application/x-www-form-urlencoded";
            r.body = form;
        }
    }
    std::string answer;
    if (!fetch(r, answer))
        return;
    callLater(Avm1Value(vm_.newNative(deliverVariablesLater)), {Avm1Value(target), Avm1Value(answer)});
}

void Avm1Engine::deliverVariables(Avm1Object* target, const std::string& text)
{
    if (!target)
        return;
    // Lines may end the answer of a server or text file: they are not part of the last value.
    std::string body = text;
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r'))
        body.pop_back();
    int version = swfVersionOf(target);
    if ((version > 0 ? version : vm_.swfVersion()) <= 5)
        body = avm1::windows1252ToUtf8(body);
    vm_.decodeVariables(target, body);
    if (DisplayObject* d = displayOf(target); d && d->type() == DisplayObject::Type::Sprite)
        queueClipEvent(d, clipevent::Data, "onData");
}

bool Avm1Engine::fetch(const NavigatorRequest& request, std::string& out)
{
    if (Navigator* n = movie_.host().navigator())
        return n->fetch(request, out);
    // Inside the player only plain reads of the movie's own files are answered.
    if (request.method == NavigatorMethod::Post)
        return false;
    return readMovieFile(request.url, out);
}

std::string Avm1Engine::sandboxType(Avm1Object* clip)
{
    // A movie fetched from a web address plays in the remote sandbox; a local
    // one may read local files or, when its FileAttributes say so, reach the network.
    DisplayObject* d = displayOf(clip);
    const MovieClip* mc = !d ? nullptr
        : d->type() == DisplayObject::Type::Sprite ? static_cast<const MovieClip*>(d) : d->parentClip();
    const MovieDef& def = mc ? mc->definition() : movie_.def();
    std::string scheme = def.url.substr(0, def.url.find(':'));
    for (char& ch : scheme)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (def.url.find("://") != std::string::npos && (scheme == "http" || scheme == "https"))
        return "remote";
    return def.useNetwork ? "localWithNetwork" : "localWithFile";
}

double Avm1Engine::clipBytes(Avm1Object* clip, bool asStored)
{
    DisplayObject* d = displayOf(clip);
    if (!d || d->type() != DisplayObject::Type::Sprite)
        return -1;
    auto* mc = static_cast<MovieClip*>(d);
    if (!mc->failedLoadUrl.empty())
        return -1;  // a load that failed: nothing is known of it
    auto size = [asStored](const MovieDef& def) {
        return static_cast<double>(asStored && def.fileLength ? def.fileLength : def.declaredLength);
    };
    if (const MovieDef* loaded = mc->loadedMovie())
        return size(*loaded);
    if (!mc->timeline())
        return 0;  // made by a script: nothing of it came from a file
    if (mc->timeline() == &mc->definition().timeline)
        return size(mc->definition());
    return mc->timeline()->byteLength;
}

void Avm1Engine::socketOpened(Avm1Object* socket)
{
    if (!socket || sockets_.size() >= 256 || std::find(sockets_.begin(), sockets_.end(), socket) != sockets_.end())
        return;
    vm_.addRoot(socket);
    sockets_.push_back(socket);
}

void Avm1Engine::runSockets()
{
    // Handlers may open further sockets: those get their first look next frame.
    std::vector<Avm1Object*> now = sockets_;
    for (Avm1Object* s : now) {
        if (avm1PollXmlSocket(vm_, s))
            continue;
        sockets_.erase(std::find(sockets_.begin(), sockets_.end(), s));
        vm_.removeRoot(s);
    }
}

Navigator* Avm1Engine::navigator()
{
    return movie_.host().navigator();
}

std::unique_ptr<NavigatorSocket> Avm1Engine::connectSocket(const std::string& host, int port)
{
    Navigator* n = movie_.host().navigator();
    return n ? n->connectSocket(host, port) : nullptr;
}

}  // namespace player
