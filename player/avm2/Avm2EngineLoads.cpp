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
#include "player/swf/LocalFile.h"


namespace player {

namespace {

// Largest file a Loader reads.
constexpr size_t kMaxLoadBytes = 64u << 20;
// URLLoader loads waiting at once; further ones fail.
constexpr size_t kMaxPendingLoads = 64;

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

const std::vector<uint8_t>* Avm2Engine::embeddedBytes(Avm2ClassObject* cls)
{
    // The main movie's symbols first, then those of the movies loaded since that are still alive.
    for (Avm2ClassObject* c = cls; c && c->unit; c = c->base) {
        std::u16string name = c->dottedName();
        for (const auto& [key, n] : symbolNames_) {
            if (key.second == 0 || n != name)
                continue;
            std::shared_ptr<const MovieDef> alive;
            const MovieDef* def = nullptr;
            if (key.first == &movie_.def()) {
                def = key.first;
            } else if (auto it = loadedDefs_.find(key.first); it != loadedDefs_.end()) {
                alive = it->second.lock();
                def = alive.get();
            }
            if (!def)
                continue;
            auto data = def->binaryData.find(key.second);
            if (data != def->binaryData.end())
                return &data->second;
        }
    }
    return nullptr;
}

bool Avm2Engine::readFile(const std::string& url, std::string& out)
{
    if (Navigator* n = movie_.host().navigator()) {
        NavigatorRequest r;
        r.url = url;
        return n->fetch(r, out) && out.size() <= kMaxLoadBytes;
    }
    std::string path = MovieDef::localFile(movie_.def().baseFolder, url);
    std::vector<uint8_t> bytes;
    if (path.empty() || !readRegularFile(path, kMaxLoadBytes, bytes))
        return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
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

Avm2Value Avm2Engine::loaderInfoBytes(Avm2LoaderInfoObject* info)
{
    if (info->bytes.isObject() || info != rootInfo_)
        return info->bytes;
    // The main movie's own file, read again when a script first asks for it.
    const MovieDef& d = movie_.def();
    std::string path = d.fileName.empty() ? std::string() : MovieDef::localFile(d.baseFolder, d.fileName);
    std::vector<uint8_t> bytes;
    if (!path.empty())
        readRegularFile(path, kMaxLoadBytes, bytes);
    const std::string file(bytes.begin(), bytes.end());
    info->bytes = newByteArray();
    fillMovieBytes(info->bytes, file);
    return info->bytes;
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
        i->bytesLoaded = i->bytesTotal = 0;
        Avm2Events::dispatch(vm_, i, Avm2Events::make(vm_, "unload"));
    }
}

}  // namespace player
