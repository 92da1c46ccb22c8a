// What a Loader does with the file it got, in the Flash Player's order. A
// load from a URL tells open and progress at the next frame, makes the
// content (a movie is constructed before it joins the Loader, then hears
// added and addedToStage), then init, httpStatus and complete. loadBytes
// tells its progress at once (and ioError for bytes of no known kind), makes
// the content at the next frame and tells init and complete when that frame
// ends (after exitFrame).

#include "player/avm2/Avm2Engine.h"

#include "player/avm2/Avm2BitmapDataObject.h"
#include "player/avm2/Avm2ByteArrayObject.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2Events.h"
#include "player/avm2/Avm2FlashClasses.h"
#include "player/avm2/Avm2LoaderInfoObject.h"
#include "player/avm2/Avm2String.h"
#include "player/display/BitmapDisplayObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"
#include "player/media/ImageDecoder.h"
#include "player/swf/SwfFile.h"

namespace player {

namespace {

// Loads waiting at once; further ones fail.
constexpr size_t kMaxPendingLoads = 64;
// Rounds of events queued by the listeners of frame-end events, in one frame.
constexpr int kEventRounds = 8;

enum class Content { Unknown, Movie, Image };

Content kindOf(const std::string& b)
{
    if (b.size() >= 3 && (b.compare(0, 3, "FWS") == 0 || b.compare(0, 3, "CWS") == 0 || b.compare(0, 3, "ZWS") == 0))
        return Content::Movie;
    if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0x89 && b.compare(1, 3, "PNG") == 0)
        return Content::Image;
    if (b.size() >= 3 && b.compare(0, 3, "GIF") == 0)
        return Content::Image;
    if (b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8)
        return Content::Image;
    return Content::Unknown;
}

/// The query of an address ("a.swf?x=1&y=2" → "x=1&y=2"), without a fragment.
std::string queryOf(const std::string& url)
{
    size_t q = url.find('?');
    if (q == std::string::npos)
        return {};
    size_t h = url.find('#', q);
    return url.substr(q + 1, h == std::string::npos ? std::string::npos : h - q - 1);
}

/// An address as the Flash Player shows it: `url` taken relative to `base` (an
/// absolute address), with "." and ".." steps resolved.
std::string resolveUrl(const std::string& base, const std::string& url)
{
    size_t colon = url.find(':');
    size_t slash = url.find('/');
    if (colon != std::string::npos && colon > 0 && (slash == std::string::npos || colon < slash))
        return url;  // has a scheme of its own
    size_t schemeEnd = base.find("://");
    if (schemeEnd == std::string::npos)
        return url;
    size_t pathStart = base.find('/', schemeEnd + 3);
    if (pathStart == std::string::npos)
        pathStart = base.size();
    std::string root = base.substr(0, pathStart);
    std::string path;
    if (!url.empty() && url[0] == '/') {
        path = url;
    } else {
        std::string dir = base.substr(pathStart);
        size_t cut = dir.find_first_of("?#");
        if (cut != std::string::npos)
            dir.resize(cut);
        dir.resize(dir.rfind('/') == std::string::npos ? 0 : dir.rfind('/') + 1);
        path = (dir.empty() ? std::string("/") : dir) + url;
    }
    // Resolve the steps of the path (the query stays as it is).
    size_t queryAt = path.find_first_of("?#");
    std::string query = queryAt == std::string::npos ? std::string() : path.substr(queryAt);
    if (queryAt != std::string::npos)
        path.resize(queryAt);
    std::vector<std::string> parts;
    size_t at = 1;
    while (at <= path.size()) {
        size_t next = path.find('/', at);
        if (next == std::string::npos)
            next = path.size();
        std::string part = path.substr(at, next - at);
        const bool last = next == path.size();
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            if (last)
                parts.emplace_back();
        } else if (part == ".") {
            if (last)
                parts.emplace_back();
        } else if (!part.empty() || last) {
            parts.push_back(part);
        }
        at = next + 1;
    }
    std::string out = root;
    for (const std::string& part : parts)
        out += "/" + part;
    if (parts.empty())
        out += "/";
    return out + query;
}

}  // namespace

std::string Avm2Engine::loaderMovieUrl(const DisplayObject* loader)
{
    for (const DisplayObject* d = loader; d; d = d->parent)
        if (d->type() == DisplayObject::Type::Sprite && !static_cast<const MovieClip*>(d)->definition().url.empty())
            return static_cast<const MovieClip*>(d)->definition().url;
    return movieUrl();
}

Avm2Value Avm2Engine::newByteArray()
{
    return vm_.construct(vm_.getDefinition(u"flash.utils::ByteArray"), nullptr, 0);
}

void Avm2Engine::fillMovieBytes(const Avm2Value& array, const std::string& file)
{
    Avm2ByteArrayObject* b = asByteArray(array);
    if (!b || kindOf(file) != Content::Movie)
        return;
    SwfFile swf;
    if (!swf.open(reinterpret_cast<const uint8_t*>(file.data()), file.size()))
        return;
    b->bytes() = swf.data();
    if (!b->bytes().empty())
        b->bytes()[0] = 'F';
}

void Avm2Engine::resetInfo(Avm2LoaderInfoObject* info)
{
    info->content = Avm2Value::null();
    info->bytes = Avm2Value::null();
    info->domain = Avm2Value::null();
    info->parameters = Avm2Value::null();
    info->def.reset();
    info->movie = nullptr;
    info->url.clear();
    info->contentType.clear();
    info->bytesLoaded = info->bytesTotal = 0;
    info->width = info->height = 0;
    info->loaded = false;
}

void Avm2Engine::queueLoad(Avm2DisplayObject* loader, Avm2LoaderInfoObject* info, const std::string& url, bool fromBytes,
                           std::string bytes)
{
    if (loads_.size() >= kMaxPendingLoads)
        return;
    resetInfo(info);
    info->bytes = newByteArray();
    info->loaderUrl = loaderMovieUrl(loader->display);
    PendingLoad p { loader, info, url, std::move(bytes), fromBytes };
    p.ok = fromBytes || readFile(url, p.bytes);
    loads_.push_back(std::move(p));
}

void Avm2Engine::loadBytes(Avm2DisplayObject* loader, Avm2LoaderInfoObject* info, std::string bytes)
{
    Avm2FlashClasses& fc = flashClasses(vm_);
    Avm2Vm::Root keep(vm_, Avm2Value::object(info));
    resetInfo(info);
    info->bytes = newByteArray();
    info->loaderUrl = loaderMovieUrl(loader->display);
    const double size = static_cast<double>(bytes.size());
    info->bytesTotal = size;
    auto progress = [&](double done) {
        auto* e = Avm2Events::make(vm_, fc.progressEvent, vm_.name("progress"), false, false);
        e->fields[0] = Avm2Value::numberOrInt(done);
        e->fields[1] = Avm2Value::numberOrInt(size);
        Avm2Events::dispatch(vm_, info, e);
    };
    progress(0);
    info->bytesLoaded = size;
    fillMovieBytes(info->bytes, bytes);
    progress(size);
    // Too few bytes to tell a kind by: the load waits for more, which never come.
    if (bytes.size() < 8)
        return;
    if (kindOf(bytes) == Content::Unknown) {
        auto* e = Avm2Events::make(vm_, fc.ioErrorEvent, vm_.name("ioError"), false, false);
        e->fields[0] = vm_.str("Error #2124: Loaded file is an unknown type.");
        e->fields[1] = Avm2Value::fromInt(2124);
        if (Avm2Events::willTrigger(vm_, info, vm_.name("ioError")))
            Avm2Events::dispatch(vm_, info, e);
        else
            vm_.trace("Error #2044: Unhandled IOErrorEvent:. text=Error #2124: Loaded file is an unknown type.");
        return;
    }
    if (loads_.size() >= kMaxPendingLoads)
        return;
    PendingLoad p { loader, info, std::string(), std::move(bytes), true, true };
    p.stage = PendingLoad::Stage::Content;
    loads_.push_back(std::move(p));
}

void Avm2Engine::runLoads()
{
    if (loads_.empty())
        return;
    std::vector<PendingLoad> now = std::move(loads_);
    loads_.clear();
    runLoadList(now);
}

void Avm2Engine::runLoadList(std::vector<PendingLoad>& now)
{
    Avm2FlashClasses& fc = flashClasses(vm_);
    vm_.runTopLevel([&] {
        for (PendingLoad& p : now) {
            if (p.stage == PendingLoad::Stage::Event) {
                loads_.push_back(std::move(p));
                continue;
            }
            if (!p.loader) {
                runUrlLoad(p);
                continue;
            }
            auto* info = static_cast<Avm2LoaderInfoObject*>(p.info);
            Avm2Vm::Root keep(vm_, Avm2Value::object(info));
            if (p.stage == PendingLoad::Stage::Content) {
                if (buildContent(p) && loads_.size() < kMaxPendingLoads) {
                    p.stage = PendingLoad::Stage::Finish;
                    loads_.push_back(std::move(p));
                }
                continue;
            }
            if (p.stage == PendingLoad::Stage::Finish) {
                loads_.push_back(std::move(p));
                continue;
            }
            if (!p.ok) {
                auto* e = Avm2Events::make(vm_, fc.ioErrorEvent, vm_.name("ioError"), false, false);
                const std::string shown = resolveUrl(info->loaderUrl, p.url);
                e->fields[0] = Avm2Value::string(vm_.newStringUtf8("Error #2035: URL Not Found. URL: " + shown));
                e->fields[1] = Avm2Value::fromInt(2035);
                if (!Avm2Events::willTrigger(vm_, info, vm_.name("ioError")))
                    vm_.trace("Error #2044: Unhandled IOErrorEvent:. text=Error #2035: URL Not Found. URL: " + shown);
                else
                    Avm2Events::dispatch(vm_, info, e);
                continue;
            }
            Avm2Events::dispatch(vm_, info, Avm2Events::make(vm_, "open"));
            const double size = static_cast<double>(p.bytes.size());
            auto progress = [&](double done) {
                auto* e = Avm2Events::make(vm_, fc.progressEvent, vm_.name("progress"), false, false);
                e->fields[0] = Avm2Value::numberOrInt(done);
                e->fields[1] = Avm2Value::numberOrInt(size);
                Avm2Events::dispatch(vm_, info, e);
            };
            info->bytesTotal = size;
            progress(0);
            info->bytesLoaded = size;
            fillMovieBytes(info->bytes, p.bytes);
            // The address's query is the loaded movie's parameters.
            Avm2Value params = Avm2Value::object(vm_.newObject());
            decodeUrlVariables(vm_, params, queryOf(p.url));
            info->parameters = params;
            progress(size);
            if (!buildContent(p))
                continue;
            Avm2Events::dispatch(vm_, info, Avm2Events::make(vm_, "init"));
            Avm2Events::dispatch(vm_, info, Avm2Events::make(vm_, fc.httpStatusEvent, vm_.name("httpStatus"), false, false));
            Avm2Events::dispatch(vm_, info, Avm2Events::make(vm_, "complete"));
        }
    });
}

void Avm2Engine::queueEvent(Avm2DispatcherObject* target, const std::string& type, double amount,
                            const std::string& text, double total, std::function<void()> before)
{
    if (loads_.size() >= kMaxPendingLoads)
        return;
    PendingLoad p { nullptr, target, type, text, false, true };
    p.stage = PendingLoad::Stage::Event;
    p.amount = amount;
    p.total = total < 0 ? amount : total;
    p.before = std::move(before);
    loads_.push_back(std::move(p));
}

void Avm2Engine::finishLoads()
{
    vm_.runTopLevel([&] { deliverLocalConnections(vm_); });
    // A Loader's file from the movie's folder arrives when the frame that asked for it
    // ends; a file that cannot be had fails at the next frame.
    std::vector<PendingLoad> files;
    for (size_t i = 0; i < loads_.size();) {
        if (loads_[i].stage == PendingLoad::Stage::Whole && loads_[i].loader && loads_[i].ok) {
            files.push_back(std::move(loads_[i]));
            loads_.erase(loads_.begin() + static_cast<ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (!files.empty())
        runLoadList(files);
    // Events queued by the listeners of these (a file's load after its select) follow
    // in the same frame, a few rounds deep.
    int round = 0;
    while (round < kEventRounds && sendFinished(round == 0))
        ++round;
}

bool Avm2Engine::sendFinished(bool withLoads)
{
    std::vector<PendingLoad> done;
    for (size_t i = 0; i < loads_.size();) {
        const PendingLoad::Stage st = loads_[i].stage;
        if (st == PendingLoad::Stage::Event || (withLoads && st == PendingLoad::Stage::Finish)) {
            done.push_back(std::move(loads_[i]));
            loads_.erase(loads_.begin() + static_cast<ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (done.empty())
        return false;
    vm_.runTopLevel([&] {
        for (PendingLoad& p : done) {
            Avm2Vm::Root keep(vm_, Avm2Value::object(p.info));
            if (p.stage == PendingLoad::Stage::Event) {
                Avm2FlashClasses& fc = flashClasses(vm_);
                Avm2EventObject* e = nullptr;
                if (p.before)
                    p.before();
                if (p.url == "progress") {
                    e = Avm2Events::make(vm_, fc.progressEvent, vm_.name("progress"), false, false);
                    e->fields[0] = Avm2Value::numberOrInt(p.amount);
                    e->fields[1] = Avm2Value::numberOrInt(p.total);
                } else if (p.url == "ioError") {
                    e = Avm2Events::make(vm_, fc.ioErrorEvent, vm_.name("ioError"), false, false);
                    e->fields[0] = Avm2Value::string(vm_.newStringUtf8(p.bytes));
                    e->fields[1] = Avm2Value::fromInt(2032);
                    if (!Avm2Events::willTrigger(vm_, p.info, vm_.name("ioError"))) {
                        vm_.trace("Error #2044: Unhandled IOErrorEvent:. text=" + p.bytes);
                        continue;
                    }
                } else {
                    e = Avm2Events::make(vm_, p.url);
                }
                Avm2Events::dispatch(vm_, p.info, e);
                continue;
            }
            Avm2Events::dispatch(vm_, p.info, Avm2Events::make(vm_, "init"));
            Avm2Events::dispatch(vm_, p.info, Avm2Events::make(vm_, "complete"));
        }
    });
    return true;
}

bool Avm2Engine::buildContent(PendingLoad& p)
{
    Avm2FlashClasses& fc = flashClasses(vm_);
    auto* info = static_cast<Avm2LoaderInfoObject*>(p.info);
    const std::string shownUrl = p.fromBytes ? info->loaderUrl : resolveUrl(info->loaderUrl, p.url);
    DisplayObject* holder = p.loader->display;
    if (!holder || holder->type() != DisplayObject::Type::Sprite)
        return false;
    auto* clip = static_cast<MovieClip*>(holder);
    std::unique_ptr<DisplayObject> content;
    Avm2DisplayObject* script = nullptr;
    Content kind = kindOf(p.bytes);
    if (kind == Content::Movie) {
        auto def = std::make_shared<MovieDef>();
        if (def->load(reinterpret_cast<const uint8_t*>(p.bytes.data()), p.bytes.size())) {
            def->baseFolder = movie_.def().baseFolder;
            def->url = shownUrl;
            def->resolveImports();
            info->def = def;
            for (auto it = loadedDefs_.begin(); it != loadedDefs_.end();)
                it = it->second.expired() ? loadedDefs_.erase(it) : std::next(it);
            loadedDefs_[def.get()] = def;
            info->movie = def.get();
            info->contentType = "application/x-shockwave-flash";
            info->width = static_cast<int>((def->stage.xmax - def->stage.xmin) / 20);
            info->height = static_cast<int>((def->stage.ymax - def->stage.ymin) / 20);
            auto mc = std::make_unique<MovieClip>(movie_, nullptr);
            mc->loadMovie(def);
            if (def->usesAs3) {
                loadFramesUpTo(0, def.get());
            } else {
                // An older movie shows as an AVM1Movie; its own scripts do not run here.
                script = asDisplay(Avm2Value::object(vm_.createInstance(fc.avm1Movie)));
                if (script) {
                    script->bind(mc.get());
                    script->constructed = true;
                }
            }
            content = std::move(mc);
        }
    } else if (kind == Content::Image) {
        Bitmap pic;
        ImageDecoder decoder;
        if (decoder.decodeImage(reinterpret_cast<const uint8_t*>(p.bytes.data()), p.bytes.size(), {}, pic) && pic.valid()) {
            auto surface = std::make_shared<BitmapSurface>();
            surface->w = pic.width;
            surface->h = pic.height;
            surface->transparent = !pic.opaque;
            surface->pixels.resize(static_cast<size_t>(pic.width) * pic.height);
            for (size_t i = 0; i < surface->pixels.size(); ++i) {
                const uint8_t* c = &pic.pixels[i * 4];
                surface->pixels[i] = (uint32_t(c[3]) << 24) | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
            }
            info->contentType = p.bytes[0] == 'G'                               ? "image/gif"
                : static_cast<unsigned char>(p.bytes[0]) == 0x89 ? "image/png"
                                                                  : "image/jpeg";
            info->width = pic.width;
            info->height = pic.height;
            content = std::make_unique<BitmapDisplayObject>(movie_, surface, false);
            script = asDisplay(Avm2Value::object(vm_.createInstance(fc.bitmap)));
            if (script) {
                script->bind(content.get());
                script->constructed = true;
                script->parts[Avm2DisplayObject::ExtraPart] = makeBitmapData(vm_, surface);
            }
        }
    }
    if (!content) {
        auto* e = Avm2Events::make(vm_, fc.ioErrorEvent, vm_.name("ioError"), false, false);
        e->fields[0] = Avm2Value::string(vm_.newStringUtf8("Error #2124: Loaded file is an unknown type. URL: " + shownUrl));
        e->fields[1] = Avm2Value::fromInt(2124);
        Avm2Events::dispatch(vm_, info, e);
        return false;
    }
    // What the loader showed before goes.
    while (clip->childCount() > 0) {
        std::unique_ptr<DisplayObject> old = clip->takeChild(clip->childAt(0));
        if (Avm2DisplayObject* s = scriptOf(old.get()))
            s->adopt(std::move(old));
    }
    content->name = "instance" + std::to_string(movie_.nextInstanceNumber());
    content->scriptCreated = true;
    DisplayObject* raw = content.get();
    info->loaded = true;
    if (!script) {
        // The root of a loaded ActionScript 3 movie: its document class is constructed below.
        script = objectFor(raw);
        if (script)
            script->constructed = false;
    }
    if (script)
        script->parts[Avm2DisplayObject::LoaderInfoPart] = Avm2Value::object(info);
    // A movie runs its first frame's constructor before it joins the Loader; one
    // whose constructor throws joins it but never tells init or complete.
    bool threw = false;
    if (raw->type() == DisplayObject::Type::Sprite)
        moveTimeline(*static_cast<MovieClip*>(raw), -2, true);
    if (script && !script->constructed) {
        Avm2Vm::Root keepScript(vm_, Avm2Value::object(script));
        script->adopt(std::move(content));
        constructorThrew_ = false;
        construct(script);
        threw = constructorThrew_;
        // A constructor that put its movie on a list itself keeps it there.
        if (script->display != raw || raw->parent || !script->owned)
            return false;
        content = std::move(script->owned);
    }
    info->url = shownUrl;
    if (script)
        info->content = Avm2Value::object(script);
    clip->insertChild(std::move(content), 0);
    sendAdded(raw, true);
    return !threw;
}

}  // namespace player
