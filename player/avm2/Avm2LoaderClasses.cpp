// flash.display.Loader (a container of one loaded movie or picture; the
// files come from the movie's own folder or the host's navigator),
// flash.display.LoaderInfo, flash.display.AVM1Movie and
// flash.events.UncaughtErrorEvents.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2ByteArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2LoaderInfoObject.h"
#include "player/avm2/Avm2String.h"
#include "player/display/Movie.h"

namespace player {

namespace {

Avm2Object* makeInfo(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2LoaderInfoObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2LoaderInfoObject* thisInfo(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2LoaderInfoObject* i = asLoaderInfo(self);
    if (!i)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.display.LoaderInfo" });
    return i;
}

/// Properties of a movie that only a loaded movie answers (Error #2099 before it loaded).
Avm2LoaderInfoObject* loadedInfo(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2LoaderInfoObject* i = thisInfo(vm, self);
    if (!i->loaded)
        vm.throwError(Avm2ErrorKind::Error, 2099);
    return i;
}

Avm2Value liBytesLoaded(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::numberOrInt(thisInfo(vm, self)->bytesLoaded);
}

Avm2Value liBytesTotal(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::numberOrInt(thisInfo(vm, self)->bytesTotal);
}

Avm2Value liContent(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t) { return thisInfo(vm, self)->content; }
Avm2Value liLoader(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t) { return thisInfo(vm, self)->loader; }

Avm2Value liUrl(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2LoaderInfoObject* i = thisInfo(vm, self);
    return i->url.empty() ? Avm2Value::null() : Avm2Value::string(vm.newStringUtf8(i->url));
}

Avm2Value liLoaderUrl(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2LoaderInfoObject* i = thisInfo(vm, self);
    if (!i->loaderUrl.empty())
        return Avm2Value::string(vm.newStringUtf8(i->loaderUrl));
    Avm2Engine* e = engineOf(vm);
    return e ? Avm2Value::string(vm.newStringUtf8(e->movieUrl())) : Avm2Value::null();
}

Avm2Value liContentType(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2LoaderInfoObject* i = thisInfo(vm, self);
    return i->contentType.empty() ? Avm2Value::null() : Avm2Value::string(vm.newStringUtf8(i->contentType));
}

Avm2Value liSwfVersion(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2LoaderInfoObject* i = loadedInfo(vm, self);
    if (!i->movie)
        vm.throwError(Avm2ErrorKind::Error, 2098);
    return Avm2Value::fromInt(i->movie->version);
}

Avm2Value liAsVersion(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2LoaderInfoObject* i = loadedInfo(vm, self);
    if (!i->movie)
        vm.throwError(Avm2ErrorKind::Error, 2098);
    return Avm2Value::fromInt(i->movie->usesAs3 ? 3 : 2);
}

Avm2Value liFrameRate(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2LoaderInfoObject* i = loadedInfo(vm, self);
    if (!i->movie)
        vm.throwError(Avm2ErrorKind::Error, 2098);
    return Avm2Value::numberOrInt(i->movie->frameRate);
}

Avm2Value liWidth(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(loadedInfo(vm, self)->width);
}

Avm2Value liHeight(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(loadedInfo(vm, self)->height);
}

/// What the two sides of a load allow each other: known once it loaded.
Avm2Value liLoadedTrue(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    loadedInfo(vm, self);
    return Avm2Value::boolean(true);
}

Avm2Value liFalse(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisInfo(vm, self);
    return Avm2Value::boolean(false);
}

Avm2Value liNull(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisInfo(vm, self);
    return Avm2Value::null();
}

Avm2Value liParameters(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2LoaderInfoObject* i = thisInfo(vm, self);
    if (!i->parameters.isObject())
        i->parameters = Avm2Value::object(vm.newObject());
    return i->parameters;
}

Avm2Value liSharedEvents(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2LoaderInfoObject* i = thisInfo(vm, self);
    if (!i->sharedEvents.isObject())
        i->sharedEvents = vm.constructClass(flashClasses(vm).eventDispatcher, nullptr, 0);
    return i->sharedEvents;
}

Avm2Value liUncaught(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2LoaderInfoObject* i = thisInfo(vm, self);
    if (!i->uncaughtErrorEvents.isObject())
        i->uncaughtErrorEvents = vm.constructClass(flashClasses(vm).uncaughtErrorEvents, nullptr, 0);
    return i->uncaughtErrorEvents;
}

Avm2Value liBytes(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2LoaderInfoObject* i = thisInfo(vm, self);
    Avm2Engine* e = engineOf(vm);
    return e ? e->loaderInfoBytes(i) : i->bytes;
}

Avm2Value liDomain(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    // Only what has loaded (the movie itself included) has a domain.
    Avm2LoaderInfoObject* i = thisInfo(vm, self);
    if (!i->loaded)
        return Avm2Value::null();
    if (i->domain.isObject())
        return i->domain;
    return vm.getPublic(vm.getDefinition(u"flash.system::ApplicationDomain"), "currentDomain");
}

Avm2Value liInit(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    vm.throwError(Avm2ErrorKind::ArgumentError, 2012, { u"LoaderInfo$" });
}

// --- Loader: a display object container whose child is the loaded content.

Avm2DisplayObject* thisLoader(Avm2Vm& vm, const Avm2Value& self) { return thisDisplay(vm, self, u"flash.display.Loader"); }

Avm2Value& infoPart(Avm2DisplayObject* o) { return o->parts[Avm2DisplayObject::LoaderInfoPart]; }

Avm2LoaderInfoObject* contentInfo(Avm2Vm& vm, Avm2DisplayObject* o)
{
    Avm2Value& v = infoPart(o);
    if (!asLoaderInfo(v)) {
        auto* i = static_cast<Avm2LoaderInfoObject*>(vm.createInstance(flashClasses(vm).loaderInfo));
        i->loader = Avm2Value::object(o);
        v = Avm2Value::object(i);
    }
    return asLoaderInfo(v);
}

Avm2Value ldInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* o = asDisplay(self);
    if (!o)
        return Avm2Value();
    o->constructed = true;
    if (Avm2Engine* e = engineOf(vm); e && !o->display)
        e->makeDisplay(o);
    contentInfo(vm, o);
    return Avm2Value();
}

Avm2Value ldContentInfo(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::object(contentInfo(vm, thisLoader(vm, self)));
}

Avm2Value ldContent(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return contentInfo(vm, thisLoader(vm, self))->content;
}

/// The applicationDomain a LoaderContext names, or null.
Avm2Value contextDomain(Avm2Vm& vm, const Avm2Value& context)
{
    if (!context.isObject())
        return Avm2Value::null();
    Avm2Value d = vm.getPublic(context, "applicationDomain");
    return d.isObject() ? d : Avm2Value::null();
}

Avm2Value ldLoad(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* o = thisLoader(vm, self);
    const Avm2Value& req = argAt(args, argc, 0);
    if (req.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"request" });
    Avm2Value url = vm.getPublic(req, "url");
    if (Avm2Engine* e = engineOf(vm)) {
        Avm2LoaderInfoObject* info = contentInfo(vm, o);
        e->queueLoad(o, info, url.isNullish() ? "" : vm.toString(url)->utf8(), false, {});
        info->domain = contextDomain(vm, argAt(args, argc, 1));
    }
    return Avm2Value();
}

Avm2Value ldLoadBytes(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* o = thisLoader(vm, self);
    const Avm2Value& b = argAt(args, argc, 0);
    if (b.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"bytes" });
    Avm2Object* bo = b.objectOrNull();
    if (!bo || bo->kind() != Avm2ObjectKind::ByteArray)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(b), u"flash.utils.ByteArray" });
    auto* ba = static_cast<Avm2ByteArrayObject*>(bo);
    if (ba->bytes().empty())
        vm.throwError(Avm2ErrorKind::ArgumentError, 2100);
    if (Avm2Engine* e = engineOf(vm)) {
        Avm2LoaderInfoObject* info = contentInfo(vm, o);
        info->domain = contextDomain(vm, argAt(args, argc, 1));
        e->loadBytes(o, info, std::string(ba->bytes().begin(), ba->bytes().end()));
    }
    return Avm2Value();
}

Avm2Value ldUnload(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* o = thisLoader(vm, self);
    if (Avm2Engine* e = engineOf(vm))
        e->unloadLoader(o);
    return Avm2Value();
}

Avm2Value ldRefuse(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisLoader(vm, self);
    Avm2Value err = vm.getDefinition(u"flash.errors::IllegalOperationError");
    if (err.isObject()) {
        Avm2Value a[2] = { vm.str("Error #2069: The Loader class does not implement this method."), Avm2Value::fromInt(2069) };
        vm.throwValue(vm.construct(err, a, 2));
    }
    vm.throwError(Avm2ErrorKind::Error, 2069);
}

Avm2Value ldNothing(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisLoader(vm, self);
    return Avm2Value();
}

Avm2Value avm1Init(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* o = asDisplay(self);
    if (!o || !o->display)
        vm.throwError(Avm2ErrorKind::ArgumentError, 2012, { u"AVM1Movie$" });
    return Avm2Value();
}

Avm2Value avm1Call(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    vm.throwError(Avm2ErrorKind::Error, 2014);
}

Avm2Value makeRootInfo(Avm2Vm& vm, Avm2Object* forStage)
{
    Avm2Engine* e = engineOf(vm);
    if (!e)
        return Avm2Value::null();
    Avm2Value root = e->rootLoaderInfo();
    Avm2DisplayObject* stage = forStage ? asDisplay(Avm2Value::object(forStage)) : nullptr;
    Avm2LoaderInfoObject* r = asLoaderInfo(root);
    if (!stage || !r)
        return root;
    // The stage answers with a LoaderInfo of its own, telling of the same movie;
    // the movie's own hears its events.
    auto* i = static_cast<Avm2LoaderInfoObject*>(vm.createInstance(flashClasses(vm).loaderInfo));
    i->movie = r->movie;
    i->url = r->url;
    i->contentType = r->contentType;
    i->bytesLoaded = r->bytesLoaded;
    i->bytesTotal = r->bytesTotal;
    i->width = r->width;
    i->height = r->height;
    i->loaded = true;
    i->content = r->content;
    stage->parts[Avm2DisplayObject::LoaderInfoPart] = Avm2Value::object(i);
    return Avm2Value::object(i);
}

}  // namespace

void installLoaderClasses(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);

    Avm2ClassBuilder ue(vm, "flash.events::UncaughtErrorEvents", fc.eventDispatcher);
    fc.uncaughtErrorEvents = ue.done();

    Avm2ClassBuilder ib(vm, "flash.display::LoaderInfo", fc.eventDispatcher);
    ib.factory(makeInfo)
        .init(liInit)
        .getter("bytesLoaded", liBytesLoaded)
        .getter("bytesTotal", liBytesTotal)
        .getter("content", liContent)
        .getter("loader", liLoader)
        .getter("url", liUrl)
        .getter("loaderURL", liLoaderUrl)
        .getter("contentType", liContentType)
        .getter("swfVersion", liSwfVersion)
        .getter("actionScriptVersion", liAsVersion)
        .getter("frameRate", liFrameRate)
        .getter("width", liWidth)
        .getter("height", liHeight)
        .getter("parameters", liParameters)
        .getter("sharedEvents", liSharedEvents)
        .getter("uncaughtErrorEvents", liUncaught)
        .getter("applicationDomain", liDomain)
        .getter("childAllowsParent", liLoadedTrue)
        .getter("parentAllowsChild", liLoadedTrue)
        .getter("sameDomain", liLoadedTrue)
        .getter("isURLInaccessible", liFalse)
        .getter("bytes", liBytes)
        .getter("childSandboxBridge", liNull)
        .getter("parentSandboxBridge", liNull);
    fc.loaderInfo = ib.done();
    fc.makeLoaderInfo = makeRootInfo;

    Avm2ClassBuilder lb(vm, "flash.display::Loader", fc.container);
    lb.init(ldInit)
        .getter("contentLoaderInfo", ldContentInfo)
        .getter("content", ldContent)
        .getter("uncaughtErrorEvents", liNull)
        .method("load", ldLoad, 1)
        .needs(1)
        .method("loadBytes", ldLoadBytes, 1)
        .needs(1)
        .method("unload", ldUnload, 0)
        .method("unloadAndStop", ldUnload, 0)
        .method("close", ldNothing, 0)
        .method("addChild", ldRefuse, 1)
        .method("addChildAt", ldRefuse, 2)
        .method("removeChild", ldRefuse, 1)
        .method("removeChildAt", ldRefuse, 1)
        .method("setChildIndex", ldRefuse, 2);
    fc.loader = lb.done();

    Avm2ClassBuilder ab(vm, "flash.display::AVM1Movie", fc.displayObject);
    ab.init(avm1Init).method("call", avm1Call, 1).method("addCallback", avm1Call, 2);
    fc.avm1Movie = ab.done();
}

}  // namespace player
