// What Loaders load: files of the movie's own folder (or what the host's
// navigator answers), read when asked and handed over at the next frame as
// the Flash Player does (open, progress, init, complete; ioError for a file
// that cannot be had). Movies become the loader's child (ActionScript 3
// movies run their code; older ones show as an AVM1Movie), pictures a
// Bitmap. The main movie's own LoaderInfo hears init and complete after its
// first frame.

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
#include "player/display/Navigator.h"
#include "player/media/ImageDecoder.h"

#include <filesystem>
#include <fstream>

namespace player {

namespace {

// Largest file a Loader reads.
constexpr size_t kMaxLoadBytes = 64u << 20;
// Loads waiting at once; further ones fail.
constexpr size_t kMaxPendingLoads = 64;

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

}  // namespace

std::string Avm2Engine::movieUrl() const
{
    const MovieDef& d = movie_.def();
    if (!d.url.empty())
        return d.url;
    return "file:///" + (d.fileName.empty() ? std::string("movie.swf") : d.fileName);
}

Avm2Value Avm2Engine::rootLoaderInfo()
{
    if (rootInfo_)
        return Avm2Value::object(rootInfo_);
    Avm2FlashClasses& fc = flashClasses(vm_);
    auto* i = static_cast<Avm2LoaderInfoObject*>(vm_.createInstance(fc.loaderInfo));
    rootInfo_ = i;
    const MovieDef& d = movie_.def();
    i->movie = &d;
    i->url = movieUrl();
    i->contentType = "application/x-shockwave-flash";
    i->bytesLoaded = i->bytesTotal = static_cast<double>(d.fileLength ? d.fileLength : d.declaredLength);
    i->width = static_cast<int>((d.stage.xmax - d.stage.xmin) / 20);
    i->height = static_cast<int>((d.stage.ymax - d.stage.ymin) / 20);
    i->loaded = true;
    if (Avm2DisplayObject* r = objectFor(&movie_.root()))
        i->content = Avm2Value::object(r);
    return Avm2Value::object(i);
}

bool Avm2Engine::readFile(const std::string& url, std::string& out)
{
    if (Navigator* n = movie_.host().navigator()) {
        NavigatorRequest r;
        r.url = url;
        return n->fetch(r, out) && out.size() <= kMaxLoadBytes;
    }
    std::string path = MovieDef::localFile(movie_.def().baseFolder, url);
    if (path.empty())
        return false;
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) > kMaxLoadBytes || ec)
        return false;
    std::ifstream in(path, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in) || in.eof();
}

void Avm2Engine::queueUrlLoadHook(Avm2Vm& vm, Avm2DispatcherObject* loader, const std::string& url)
{
    auto* engine = static_cast<Avm2Engine*>(vm.host);
    if (!engine || engine->loads_.size() >= kMaxPendingLoads)
        return;
    PendingLoad p { nullptr, loader, url, {}, false };
    p.ok = engine->readFile(url, p.bytes);
    engine->loads_.push_back(std::move(p));
}

void Avm2Engine::runUrlLoad(PendingLoad& p)
{
    Avm2FlashClasses& fc = flashClasses(vm_);
    Avm2DispatcherObject* d = p.info;
    Avm2Value self = Avm2Value::object(d);
    Avm2Vm::Root keep(vm_, self);
    auto status = [&] {
        auto* e = Avm2Events::make(vm_, fc.httpStatusEvent, vm_.name("httpStatus"), false, false);
        Avm2Events::dispatch(vm_, d, e);
    };
    if (!p.ok) {
        status();
        auto* e = Avm2Events::make(vm_, fc.ioErrorEvent, vm_.name("ioError"), false, false);
        e->fields[0] = vm_.str("Error #2032: Stream Error");
        e->fields[1] = Avm2Value::fromInt(2032);
        if (Avm2Events::willTrigger(vm_, d, vm_.name("ioError")))
            Avm2Events::dispatch(vm_, d, e);
        else
            vm_.trace("Error #2044: Unhandled IOErrorEvent:. text=Error #2032: Stream Error. URL: " + p.url);
        return;
    }
    Avm2Events::dispatch(vm_, d, Avm2Events::make(vm_, "open"));
    const double size = static_cast<double>(p.bytes.size());
    vm_.setPublic(self, "bytesLoaded", Avm2Value::numberOrInt(size));
    vm_.setPublic(self, "bytesTotal", Avm2Value::numberOrInt(size));
    auto* progress = Avm2Events::make(vm_, fc.progressEvent, vm_.name("progress"), false, false);
    progress->fields[0] = Avm2Value::numberOrInt(size);
    progress->fields[1] = Avm2Value::numberOrInt(size);
    Avm2Events::dispatch(vm_, d, progress);
    status();
    std::string format = vm_.toString(vm_.getPublic(self, "dataFormat"))->utf8();
    Avm2Value data;
    if (format == "binary") {
        Avm2Value cls = vm_.getDefinition(u"flash.utils::ByteArray");
        data = vm_.construct(cls, nullptr, 0);
        if (Avm2Object* o = data.objectOrNull(); o && o->kind() == Avm2ObjectKind::ByteArray)
            static_cast<Avm2ByteArrayObject*>(o)->bytes().assign(p.bytes.begin(), p.bytes.end());
    } else if (format == "variables") {
        data = vm_.constructClass(fc.urlVariables, nullptr, 0);
        decodeUrlVariables(vm_, data, p.bytes);
    } else {
        data = Avm2Value::string(vm_.newStringUtf8(p.bytes));
    }
    vm_.setPublic(self, "data", data);
    Avm2Events::dispatch(vm_, d, Avm2Events::make(vm_, "complete"));
}

void Avm2Engine::queueLoad(Avm2DisplayObject* loader, Avm2LoaderInfoObject* info, const std::string& url, bool fromBytes,
                           std::string bytes)
{
    if (loads_.size() >= kMaxPendingLoads)
        return;
    PendingLoad p { loader, info, url, std::move(bytes), fromBytes };
    p.ok = fromBytes || readFile(url, p.bytes);
    loads_.push_back(std::move(p));
}

void Avm2Engine::unloadLoader(Avm2DisplayObject* loader)
{
    DisplayObject* d = loader->display;
    if (!d || d->type() != DisplayObject::Type::Sprite)
        return;
    auto* clip = static_cast<MovieClip*>(d);
    while (clip->childCount() > 0) {
        DisplayObject* c = clip->childAt(0);
        sendRemoved(c);
        if (clip->indexOf(c) < 0)
            continue;
        std::unique_ptr<DisplayObject> obj = clip->takeChild(c);
        if (Avm2DisplayObject* s = scriptOf(obj.get()))
            s->adopt(std::move(obj));
    }
    if (Avm2LoaderInfoObject* i = asLoaderInfo(loader->parts[Avm2DisplayObject::LoaderInfoPart])) {
        i->content = Avm2Value::null();
        i->loaded = false;
        Avm2Events::dispatch(vm_, i, Avm2Events::make(vm_, "unload"));
    }
}

void Avm2Engine::runLoads()
{
    if (loads_.empty())
        return;
    std::vector<PendingLoad> now = std::move(loads_);
    loads_.clear();
    Avm2FlashClasses& fc = flashClasses(vm_);
    vm_.runTopLevel([&] {
        for (PendingLoad& p : now) {
            if (!p.loader) {
                runUrlLoad(p);
                continue;
            }
            auto* info = static_cast<Avm2LoaderInfoObject*>(p.info);
            Avm2Vm::Root keep(vm_, Avm2Value::object(info));
            std::string shownUrl = p.fromBytes ? movieUrl() : p.url;
            if (!p.ok) {
                auto* e = Avm2Events::make(vm_, fc.ioErrorEvent, vm_.name("ioError"), false, false);
                e->fields[0] = Avm2Value::string(vm_.newStringUtf8("Error #2035: URL Not Found. URL: " + shownUrl));
                e->fields[1] = Avm2Value::fromInt(2035);
                if (!Avm2Events::willTrigger(vm_, info, vm_.name("ioError")))
                    vm_.trace("Error #2044: Unhandled IOErrorEvent:. text=Error #2035: URL Not Found. URL: " + shownUrl);
                else
                    Avm2Events::dispatch(vm_, info, e);
                continue;
            }
            Avm2Events::dispatch(vm_, info, Avm2Events::make(vm_, "open"));
            const double size = static_cast<double>(p.bytes.size());
            info->url = shownUrl;
            info->bytesLoaded = info->bytesTotal = size;
            auto* progress = Avm2Events::make(vm_, fc.progressEvent, vm_.name("progress"), false, false);
            progress->fields[0] = Avm2Value::numberOrInt(size);
            progress->fields[1] = Avm2Value::numberOrInt(size);
            Avm2Events::dispatch(vm_, info, progress);
            DisplayObject* holder = p.loader->display;
            if (!holder || holder->type() != DisplayObject::Type::Sprite)
                continue;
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
                if (decoder.decodeImage(reinterpret_cast<const uint8_t*>(p.bytes.data()), p.bytes.size(), {}, pic)
                    && pic.valid()) {
                    auto surface = std::make_shared<BitmapSurface>();
                    surface->w = pic.width;
                    surface->h = pic.height;
                    surface->transparent = !pic.opaque;
                    surface->pixels.resize(static_cast<size_t>(pic.width) * pic.height);
                    for (size_t i = 0; i < surface->pixels.size(); ++i) {
                        const uint8_t* c = &pic.pixels[i * 4];
                        surface->pixels[i] = (uint32_t(c[3]) << 24) | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
                    }
                    info->contentType = p.bytes[0] == 'G' ? "image/gif" : static_cast<unsigned char>(p.bytes[0]) == 0x89 ? "image/png" : "image/jpeg";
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
                e->fields[0] = Avm2Value::string(
                    vm_.newStringUtf8("Error #2124: Loaded file is an unknown type. URL: " + shownUrl));
                e->fields[1] = Avm2Value::fromInt(2124);
                Avm2Events::dispatch(vm_, info, e);
                continue;
            }
            // What the loader showed before goes.
            while (clip->childCount() > 0) {
                std::unique_ptr<DisplayObject> old = clip->takeChild(clip->childAt(0));
                if (Avm2DisplayObject* s = scriptOf(old.get()))
                    s->adopt(std::move(old));
            }
            content->name = "instance" + std::to_string(movie_.nextInstanceNumber());
            DisplayObject* raw = clip->insertChild(std::move(content), 0);
            raw->scriptCreated = true;
            info->loaded = true;
            if (!script)
                script = objectFor(raw);
            if (script) {
                script->parts[Avm2DisplayObject::LoaderInfoPart] = Avm2Value::object(info);
                info->content = Avm2Value::object(script);
            }
            if (raw->type() == DisplayObject::Type::Sprite)
                moveTimeline(*static_cast<MovieClip*>(raw), -2, true);
            if (script && !script->constructed)
                construct(script);
            else
                sendAdded(raw, true);
            Avm2Events::dispatch(vm_, info, Avm2Events::make(vm_, "init"));
            Avm2Events::dispatch(vm_, info, Avm2Events::make(vm_, "complete"));
        }
    });
}

}  // namespace player
