// Movies loaded into clips and levels: loadMovie, loadMovieNum and unloading,
// the MovieClipLoader events, the variables an address's query gives a loaded
// clip, and the routing of getURL's loading forms.
#include "player/avm1/Avm1Engine.h"

#include "player/avm1/Avm1ClipObject.h"
#include "player/display/BitmapDisplayObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"
#include "player/display/MovieDef.h"
#include "player/display/PlayerHost.h"
#include "player/media/ImageDecoder.h"
#include "player/render/BitmapSurface.h"

#include <cctype>
#include <cstdlib>

namespace player {

void Avm1Engine::broadcast(Avm1Object* loader, const char* event, std::vector<Avm1Value> args)
{
    args.insert(args.begin(), Avm1Value(event));
    vm_.callMethodIfPresent(loader, "broadcastMessage", std::move(args));
}

void Avm1Engine::loadMovie(Avm1Object* clip, const std::string& url, Avm1Object* loader)
{
    if (!clip || loads_.size() >= 256)
        return;
    // An address that answers nothing fails before the frame is out.
    std::string bytes;
    if (!readMovieFile(url, bytes)) {
        loadFailedLater(loader, clip, url);
        return;
    }
    vm_.addRoot(clip);
    if (loader)
        vm_.addRoot(loader);
    loads_.push_back({clip, loader, url, -1, std::move(bytes)});
}

void Avm1Engine::loadMovieNum(int level, const std::string& url, Avm1Object* loader)
{
    if (level < 0 || level > 0x7fff || loads_.size() >= 256)
        return;
    std::string bytes;
    if (!readMovieFile(url, bytes)) {
        if (loader)
            loadFailedLater(loader, nullptr, url);
        return;
    }
    if (loader)
        vm_.addRoot(loader);
    loads_.push_back({nullptr, loader, url, level, std::move(bytes)});
}

void Avm1Engine::unloadMovieNum(int level)
{
    // Like a load, the level goes at the start of the next frame.
    if (level >= 0 && level <= 0x7fff && loads_.size() < 256)
        loads_.push_back({nullptr, nullptr, std::string(), level, std::string()});
}

void Avm1Engine::unloadMovie(Avm1Object* clip)
{
    // Like a load, the clip is emptied at the start of the next frame.
    if (!clipOf(clip) || loads_.size() >= 256)
        return;
    vm_.addRoot(clip);
    loads_.push_back({clip, nullptr, std::string(), -1, std::string()});
}

void Avm1Engine::unloadNow(Avm1Object* clip)
{
    MovieClip* c = clipOf(clip);
    if (!c)
        return;
    if (!c->parent && c != &movie_.root()) {
        // A level goes away altogether.
        for (const auto& [n, l] : movie_.levels())
            if (l.get() == c) {
                movie_.removeLevel(n);
                return;
            }
        return;
    }
    c->loadMovie(nullptr);
    c->failedLoadUrl.clear();
    c->unloaded = true;
    for (const ClipAction& a : c->clipActions)
        if (a.events & clipevent::Unload)
            vm_.runActions(codeFor(a.actions, c), clip);
    vm_.callMethodIfPresent(clip, "onUnload", {});
}

void Avm1Engine::runLoads()
{
    std::vector<LoadRequest> loads = std::move(loads_);
    loads_.clear();
    // onLoadInit follows the first frames of all the loads, the latest load first.
    std::vector<Pending> inits;
    auto initEvent = [](MovieClip* c, Avm1Object* loader, Avm1Object* clip) {
        Pending p;
        p.target = c;
        p.object = loader;
        p.method = "broadcastMessage";
        p.args = {Avm1Value("onLoadInit"), Avm1Value(clip)};
        return p;
    };
    for (LoadRequest& r : loads) {
        if (r.level < 0 && r.url.empty()) {
            unloadNow(r.clip);
            continue;
        }
        if (r.level >= 0 && r.url.empty()) {
            if (r.level == 0)
                unloadNow(objectFor(&movie_.root()));
            else
                movie_.removeLevel(r.level);
            continue;
        }
        MovieClip* c = r.level >= 0 ? movie_.level(r.level) : clipOf(r.clip);
        std::string bytes = std::move(r.bytes);
        std::shared_ptr<MovieDef> def;
        bool found = c || r.level > 0;
        if (found) {
            def = std::make_shared<MovieDef>();
            if (def->load(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
                def->baseFolder = movie_.def().baseFolder;
                def->url = r.url;
                def->resolveImports();
            } else {
                def.reset();
            }
        }
        if (found && !def && c) {
            // A file that is not a movie arrives as nothing: the clip is emptied
            // and holds no movie, as after a failed load.
            Avm1Object* self = objectFor(c);
            c->loadMovie(nullptr);
            c->failedLoadUrl = r.url;
            c->unloaded = false;
            // A JPEG, PNG or GIF shows as the clip's one picture, its top-left
            // corner at the clip's origin.
            showLoadedImage(*c, bytes);
            if (r.loader && self) {
                broadcast(r.loader, "onLoadStart", {Avm1Value(self)});
                broadcast(r.loader, "onLoadProgress", {Avm1Value(self), Avm1Value(0.0), Avm1Value(0.0)});
                broadcast(r.loader, "onLoadComplete", {Avm1Value(self), Avm1Value(0.0)});
                inits.push_back(initEvent(c, r.loader, self));
            }
        } else if (!def) {
            if (r.loader)
                broadcast(r.loader, "onLoadError", {r.clip ? Avm1Value(r.clip) : Avm1Value(), Avm1Value("URLNotFound")});
        } else {
            if (!c)
                c = &movie_.makeLevel(r.level);
            if (!r.clip) {
                r.clip = objectFor(c);
                vm_.addRoot(r.clip);
            }
            // The clip starts over as the loaded movie: its variables go with the old
            // content, and the address's query (a=1&b=2) gives it its first ones.
            // _lockroot set before the load stays with the clip.
            Avm1Property* lock = r.clip->findOwn("__lockroot", true);
            Avm1Value locked = lock ? lock->value : Avm1Value();
            r.clip->clearOwnProperties();
            if (!locked.isUndefined())
                r.clip->defineValue("__lockroot", locked, kAvm1DontEnum);
            for (const auto& [name, value] : queryVariables(r.url))
                r.clip->set(vm_, name, Avm1Value(value));
            c->loadMovie(def);
            c->failedLoadUrl.clear();
            c->unloaded = false;
            double size = static_cast<double>(bytes.size());
            if (r.loader) {
                broadcast(r.loader, "onLoadStart", {Avm1Value(r.clip)});
                broadcast(r.loader, "onLoadProgress", {Avm1Value(r.clip), Avm1Value(size), Avm1Value(size)});
                broadcast(r.loader, "onLoadComplete", {Avm1Value(r.clip), Avm1Value(0.0)});
            }
            if (clipOf(r.clip) == c) {
                // The clip's own load event comes again for its new content.
                queueClipEvent(c, clipevent::Load, nullptr);
                c->enterFirstFrame();
                if (r.loader)
                    inits.push_back(initEvent(c, r.loader, r.clip));
            }
        }
        if (r.clip)
            vm_.removeRoot(r.clip);
        if (r.loader)
            vm_.removeRoot(r.loader);
    }
    for (auto it = inits.rbegin(); it != inits.rend(); ++it)
        enqueue(std::move(*it));
}

void Avm1Engine::showLoadedImage(MovieClip& clip, const std::string& bytes)
{
    ImageDecoder decoder;
    Bitmap pic;
    if (bytes.empty() || !decoder.decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), {}, pic)
        || !pic.valid())
        return;
    auto surface = std::make_shared<BitmapSurface>();
    surface->w = pic.width;
    surface->h = pic.height;
    surface->transparent = !pic.opaque;
    surface->pixels.resize(static_cast<size_t>(pic.width) * pic.height);
    for (size_t i = 0; i < surface->pixels.size(); ++i) {
        const uint8_t* c = &pic.pixels[i * 4];
        surface->pixels[i] = (uint32_t(c[3]) << 24) | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
    }
    auto obj = std::make_unique<BitmapDisplayObject>(movie_, surface, false);
    obj->parent = &clip;
    if (clip.attachChild(std::move(obj), 0))
        movie_.invalidate();
}

void Avm1Engine::getUrl(Avm1Object* clip, const std::string& url, const std::string& target, int method)
{
    // loadMovieNum: a level as the target (an empty address unloads it).
    int levelNo = -1;
    if (target.size() > 6 && avm1::equalsIgnoreCase(target.substr(0, 6), "_level")) {
        char* end = nullptr;
        long n = std::strtol(target.c_str() + 6, &end, 10);
        if (end && *end == '\0' && n >= 0 && n <= 0x7fff)
            levelNo = static_cast<int>(n);
    }
    if (levelNo >= 0 && !(method & 0x100) && (!(method & 0x200) || !clip)) {
        if (url.empty())
            unloadMovieNum(levelNo);
        else
            loadMovieNum(levelNo, url, nullptr);
        return;
    }
    // loadMovie into a clip (an empty address unloads it).
    if ((method & 0x200) && !(method & 0x100)) {
        if (url.empty())
            unloadMovie(clip);
        else
            loadMovie(clip, url, nullptr);
        return;
    }
    if (url.size() > 10 && avm1::equalsIgnoreCase(url.substr(0, 10), "fscommand:")) {
        fsCommand(url.substr(10), target);
        return;
    }
    if (method & 0x100) {
        // loadVariablesNum names a level; loadVariables a clip (or any object a path reaches).
        Avm1Object* into = clip;
        if (levelNo >= 0 && !(method & 0x200))
            into = level(levelNo);
        loadVariables(into, clip, url, method & 3);
        return;
    }
    navigate(clip, url, target, method & 3);
}

void Avm1Engine::fsCommand(const std::string& command, const std::string& args)
{
    movie_.host().fsCommand(command, args);
}

std::vector<std::pair<std::string, std::string>> Avm1Engine::queryVariables(const std::string& url)
{
    std::vector<std::pair<std::string, std::string>> out;
    size_t q = url.find('?');
    if (q == std::string::npos)
        return out;
    std::string query = url.substr(q + 1, url.find('#', q) == std::string::npos ? std::string::npos
                                                                                 : url.find('#', q) - q - 1);
    auto decode = [](const std::string& s) {
        std::string r;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '+') {
                r += ' ';
            } else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1]))
                       && std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
                r += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                r += s[i];
            }
        }
        return r;
    };
    size_t pos = 0;
    while (pos <= query.size() && out.size() < 1000) {
        size_t amp = query.find('&', pos);
        std::string part = query.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        size_t eq = part.find('=');
        if (!part.empty())
            out.emplace_back(decode(part.substr(0, eq)), eq == std::string::npos ? std::string() : decode(part.substr(eq + 1)));
        if (amp == std::string::npos)
            break;
        pos = amp + 1;
    }
    return out;
}

}  // namespace player
