// FileReference and FileReferenceList. browse(), download() and upload()
// check their arguments at once and answer whether the operation started;
// the dialog's answer and the transfer's progress reach the listeners
// (AsBroadcaster) once the frame's scripts have run: onSelect or onCancel,
// then onOpen, onProgress and onComplete, or onIOError / onHTTPError.
#include "player/avm1/Avm1FileReferenceClass.h"

#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Function.h"
#include "player/avm1/Avm1Host.h"
#include "player/avm1/Avm1Interpreter.h"

#include <cctype>
#include <cmath>

namespace player {

namespace {

Avm1FileReferenceObject* fileRefOf(const Avm1Value& v, bool list)
{
    auto* f = dynamic_cast<Avm1FileReferenceObject*>(v.asObject());
    return f && f->isList == list ? f : nullptr;
}

Avm1Object* classProto(Avm1Interpreter& vm, const char* name)
{
    Avm1Object* flash = vm.global()->get(vm, "flash").asObject();
    Avm1Object* net = flash ? flash->get(vm, "net").asObject() : nullptr;
    Avm1Object* cls = net ? net->get(vm, name).asObject() : nullptr;
    return cls ? cls->get(vm, "prototype").asObject() : nullptr;
}

Avm1Value construct(Avm1CallArgs& c, bool list)
{
    Avm1Object* self = c.thisObject();
    Avm1Object* proto = self && self->proto() ? self->proto()
                                              : classProto(c.vm, list ? "FileReferenceList" : "FileReference");
    auto* o = c.vm.make<Avm1FileReferenceObject>(proto, list);
    // Every instance is a broadcaster of its own.
    Avm1Object* b = c.vm.global()->get(c.vm, "AsBroadcaster").asObject();
    std::vector<Avm1Value> args{Avm1Value(static_cast<Avm1Object*>(o))};
    if (b)
        c.vm.call(b->get(c.vm, "initialize"), Avm1Value(b), args);
    return Avm1Value(static_cast<Avm1Object*>(o));
}

Avm1Value fileRefCtor(Avm1CallArgs& c) { return construct(c, false); }
Avm1Value fileListCtor(Avm1CallArgs& c) { return construct(c, true); }

void broadcast(Avm1Interpreter& vm, Avm1Object* o, const char* event, std::vector<Avm1Value> extra = {})
{
    std::vector<Avm1Value> args{Avm1Value(event), Avm1Value(o)};
    for (Avm1Value& v : extra)
        args.push_back(std::move(v));
    vm.callMethodIfPresent(o, "broadcastMessage", std::move(args));
}

// An own property of a filter (getters run; one that throws counts as absent).
bool filterField(Avm1Interpreter& vm, Avm1Object* o, const char* name, Avm1Value& out)
{
    if (!o->findOwn(name, vm.caseSensitive()))
        return false;
    try {
        out = o->get(vm, name);
    } catch (const Avm1Thrown&) {
        return false;
    }
    return !out.isUndefined();
}

// The type list of browse(): no argument means every file; otherwise an array
// of objects, each with a non-empty description and extension. A conversion
// to text that throws goes on to the script.
bool readFilters(Avm1CallArgs& c, std::vector<NavigatorFileFilter>& out)
{
    out.clear();
    if (c.size() == 0)
        return true;
    Avm1Object* list = c.arg(0).asObject();
    auto* array = list && list->kind() == Avm1Kind::Array ? static_cast<Avm1Array*>(list) : nullptr;
    if (!array || array->length() <= 0)
        return false;
    for (int32_t i = 0; i < array->length(); ++i) {
        Avm1Object* f = array->at(c.vm, i).asObject();
        if (!f)
            return false;
        Avm1Value desc, ext, mac;
        if (!filterField(c.vm, f, "description", desc) || !filterField(c.vm, f, "extension", ext))
            return false;
        NavigatorFileFilter filter;
        filter.description = c.vm.toString(desc);
        filter.extensions = c.vm.toString(ext);
        if (filterField(c.vm, f, "macType", mac))
            filter.macType = c.vm.toString(mac);
        if (filter.description.empty() || filter.extensions.empty())
            return false;
        out.push_back(std::move(filter));
    }
    return true;
}

// Transfers go to web servers only: an address with http or https and a host.
bool isTransferUrl(const std::string& url)
{
    size_t colon = url.find("://");
    if (colon == std::string::npos)
        return false;
    std::string scheme = url.substr(0, colon);
    for (char& ch : scheme)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (scheme != "http" && scheme != "https")
        return false;
    size_t hostEnd = url.find_first_of("/?#", colon + 3);
    return (hostEnd == std::string::npos ? url.size() : hostEnd) > colon + 3;
}

// The name a download is offered under when the movie gives none: the last
// part of the address's path.
std::string nameFromUrl(const std::string& url)
{
    std::string path = url.substr(0, url.find_first_of("?#"));
    size_t colon = path.find("://");
    size_t start = colon == std::string::npos ? 0 : colon + 3;
    size_t slash = path.find('/', start);
    if (slash == std::string::npos)
        return {};
    return path.substr(path.rfind('/') + 1);
}

// --- properties

Avm1Value dateValue(Avm1Interpreter& vm, double ms)
{
    if (std::isnan(ms))
        return {};
    std::vector<Avm1Value> args{Avm1Value(ms)};
    return vm.construct(vm.global()->get(vm, "Date"), args);
}

Avm1FileReferenceObject* pickedFile(Avm1CallArgs& c)
{
    Avm1FileReferenceObject* f = fileRefOf(c.thisValue, false);
    return f && f->hasFile ? f : nullptr;
}

Avm1Value getName(Avm1CallArgs& c)
{
    Avm1FileReferenceObject* f = pickedFile(c);
    return f ? Avm1Value(f->file.name) : Avm1Value();
}

Avm1Value getSize(Avm1CallArgs& c)
{
    Avm1FileReferenceObject* f = pickedFile(c);
    return f && !f->file.data.empty() ? Avm1Value(static_cast<double>(f->file.data.size())) : Avm1Value();
}

// The type is the name's extension with its dot, as Windows reports it.
Avm1Value getType(Avm1CallArgs& c)
{
    Avm1FileReferenceObject* f = pickedFile(c);
    if (!f)
        return {};
    size_t dot = f->file.name.rfind('.');
    if (dot == std::string::npos)
        return Avm1Value(static_cast<Avm1Object*>(nullptr));
    return Avm1Value(f->file.name.substr(dot));
}

Avm1Value getCreationDate(Avm1CallArgs& c)
{
    Avm1FileReferenceObject* f = pickedFile(c);
    return f ? dateValue(c.vm, f->file.creationDate) : Avm1Value();
}

Avm1Value getModificationDate(Avm1CallArgs& c)
{
    Avm1FileReferenceObject* f = pickedFile(c);
    return f ? dateValue(c.vm, f->file.modificationDate) : Avm1Value();
}

// Mac creator codes do not exist here.
Avm1Value getCreator(Avm1CallArgs&) { return {}; }

// --- dialogs

// After the frame: the open dialog's answer.
Avm1Value browseAnswer(Avm1CallArgs& c)
{
    auto* f = dynamic_cast<Avm1FileReferenceObject*>(c.arg(0).asObject());
    if (!f || !f->dialogOpen)
        return {};
    f->dialogOpen = false;
    std::vector<NavigatorFile> chosen;
    Navigator* n = c.vm.host().navigator();
    if (!n || !n->chooseFilesToOpen(f->filters, f->isList, chosen) || chosen.empty()) {
        broadcast(c.vm, f, "onCancel");
        return {};
    }
    if (!f->isList) {
        f->file = std::move(chosen.front());
        f->hasFile = true;
    } else {
        Avm1Array* files = c.vm.newArray();
        for (NavigatorFile& file : chosen) {
            std::vector<Avm1Value> none;
            Avm1CallArgs made{c.vm, Avm1Value(), none, nullptr, true};
            Avm1Value v = fileRefCtor(made);
            Avm1FileReferenceObject* one = fileRefOf(v, false);
            one->file = std::move(file);
            one->hasFile = true;
            files->push(c.vm, v);
        }
        f->defineValue("fileList", Avm1Value(static_cast<Avm1Object*>(files)));
    }
    broadcast(c.vm, f, "onSelect");
    return {};
}

Avm1Value browse(Avm1CallArgs& c, bool list)
{
    Avm1FileReferenceObject* f = fileRefOf(c.thisValue, list);
    if (!f)
        return Avm1Value(false);
    std::vector<NavigatorFileFilter> filters;
    if (!readFilters(c, filters) || f->dialogOpen)
        return Avm1Value(false);
    // Without a way to ask the user (the Kelvane programs give none) no dialog
    // opens, as when the Flash Player cannot show one; an answer made up here
    // would let a movie that asks again on every cancel spin for ever.
    if (!c.vm.host().navigator())
        return Avm1Value(false);
    f->filters = std::move(filters);
    f->dialogOpen = true;
    c.vm.host().callLater(Avm1Value(c.vm.newNative(browseAnswer)), {Avm1Value(static_cast<Avm1Object*>(f))});
    return Avm1Value(true);
}

Avm1Value fileRefBrowse(Avm1CallArgs& c) { return browse(c, false); }
Avm1Value fileListBrowse(Avm1CallArgs& c) { return browse(c, true); }

void reportUnreachable(Avm1Interpreter& vm, const std::string& url)
{
    vm.emitTrace("Error opening URL '" + url + "'");
}

// After the frame: where to save, then the download itself.
Avm1Value downloadAnswer(Avm1CallArgs& c)
{
    auto* f = dynamic_cast<Avm1FileReferenceObject*>(c.arg(0).asObject());
    if (!f || !f->dialogOpen || c.vm.toNumber(c.arg(3)) != f->generation)
        return {};
    f->dialogOpen = false;
    const std::string url = c.vm.toString(c.arg(1));
    NavigatorFile target;
    Navigator* n = c.vm.host().navigator();
    if (!n || !n->chooseFileToSave(c.vm.toString(c.arg(2)), target)) {
        broadcast(c.vm, f, "onCancel");
        return {};
    }
    f->file = target;
    f->file.data.clear();
    f->hasFile = true;
    broadcast(c.vm, f, "onSelect");
    NavigatorRequest request;
    request.url = url;
    std::string bytes;
    int status = 0;
    switch (n->transfer(request, bytes, status)) {
    case NavigatorTransfer::Done: {
        const double size = static_cast<double>(bytes.size());
        broadcast(c.vm, f, "onOpen");
        broadcast(c.vm, f, "onProgress", {Avm1Value(size), Avm1Value(size)});
        if (n->writeChosenFile(target, bytes))
            broadcast(c.vm, f, "onComplete");
        else
            broadcast(c.vm, f, "onIOError");
        break;
    }
    case NavigatorTransfer::Unreachable:
        reportUnreachable(c.vm, url);
        broadcast(c.vm, f, "onIOError");
        break;
    case NavigatorTransfer::HttpError:
        // The server answered, but with a refusal: the download ends as a failed read.
        broadcast(c.vm, f, "onOpen");
        reportUnreachable(c.vm, url);
        broadcast(c.vm, f, "onIOError");
        broadcast(c.vm, f, "onProgress", {Avm1Value(0.0), Avm1Value(0.0)});
        break;
    }
    return {};
}

Avm1Value fileRefDownload(Avm1CallArgs& c)
{
    Avm1FileReferenceObject* f = fileRefOf(c.thisValue, false);
    if (!f || c.size() == 0)
        return Avm1Value(false);
    std::string url = c.vm.toString(c.arg(0));
    if (!isTransferUrl(url) || f->dialogOpen || !c.vm.host().navigator())
        return Avm1Value(false);
    std::string name = c.size() > 1 && !c.arg(1).isUndefined() ? c.vm.toString(c.arg(1)) : nameFromUrl(url);
    f->dialogOpen = true;
    c.vm.host().callLater(Avm1Value(c.vm.newNative(downloadAnswer)),
                          {Avm1Value(static_cast<Avm1Object*>(f)), Avm1Value(url), Avm1Value(name),
                           Avm1Value(static_cast<double>(f->generation))});
    return Avm1Value(true);
}

// The body of an upload as an HTML form with a file field sends it.
std::string multipartBody(const std::string& boundary, const std::string& field, const NavigatorFile& file)
{
    std::string out;
    out += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"Filename\"\r\n\r\n" + file.name + "\r\n";
    out += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field + "\"; filename=\"" + file.name +
        "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
    out += file.data;
    out += "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"Upload\"\r\n\r\nSubmit Query\r\n";
    out += "--" + boundary + "--\r\n";
    return out;
}

// After the frame: the upload of the picked file.
Avm1Value uploadAnswer(Avm1CallArgs& c)
{
    auto* f = dynamic_cast<Avm1FileReferenceObject*>(c.arg(0).asObject());
    if (!f || !f->hasFile || c.vm.toNumber(c.arg(3)) != f->generation)
        return {};
    Navigator* n = c.vm.host().navigator();
    const std::string boundary = "----------Ij5ae0ae0KM7GI3KM7ei4cH2ei4gL6";
    NavigatorRequest request;
    request.url = c.vm.toString(c.arg(1));
    request.method = NavigatorMethod::Post;
    request.mimeType = "multipart/form-data; boundary=" + boundary;
    request.body = multipartBody(boundary, c.vm.toString(c.arg(2)), f->file);
    std::string answer;
    int status = 0;
    NavigatorTransfer result = n ? n->transfer(request, answer, status) : NavigatorTransfer::Unreachable;
    const double size = static_cast<double>(f->file.data.size());
    broadcast(c.vm, f, "onOpen");
    switch (result) {
    case NavigatorTransfer::Done:
        broadcast(c.vm, f, "onProgress", {Avm1Value(size), Avm1Value(size)});
        broadcast(c.vm, f, "onComplete");
        break;
    case NavigatorTransfer::Unreachable:
        broadcast(c.vm, f, "onIOError");
        break;
    case NavigatorTransfer::HttpError:
        broadcast(c.vm, f, "onProgress", {Avm1Value(size), Avm1Value(size)});
        broadcast(c.vm, f, "onHTTPError", {Avm1Value(static_cast<double>(status))});
        break;
    }
    return {};
}

Avm1Value fileRefUpload(Avm1CallArgs& c)
{
    Avm1FileReferenceObject* f = fileRefOf(c.thisValue, false);
    if (!f || !f->hasFile || f->dialogOpen || c.size() == 0)
        return Avm1Value(false);
    std::string url = c.vm.toString(c.arg(0));
    if (!isTransferUrl(url))
        return Avm1Value(false);
    std::string field = c.size() > 1 && !c.arg(1).isUndefined() ? c.vm.toString(c.arg(1)) : std::string("Filedata");
    if (field.empty())
        return Avm1Value(false);
    c.vm.host().callLater(Avm1Value(c.vm.newNative(uploadAnswer)),
                          {Avm1Value(static_cast<Avm1Object*>(f)), Avm1Value(url), Avm1Value(field),
                           Avm1Value(static_cast<double>(f->generation))});
    return Avm1Value(true);
}

// cancel(): transfers under way report nothing more.
Avm1Value fileRefCancel(Avm1CallArgs& c)
{
    if (Avm1FileReferenceObject* f = fileRefOf(c.thisValue, false))
        ++f->generation;
    return {};
}

Avm1Object* netPackage(Avm1Interpreter& vm)
{
    // The package objects exist whatever the movie's version (which only hides them).
    Avm1Property* flashProp = vm.global()->findOwn("flash", true);
    Avm1Object* flash = flashProp ? flashProp->value.asObject() : nullptr;
    if (!flash)
        return nullptr;
    Avm1Property* netProp = flash->findOwn("net", true);
    Avm1Object* net = netProp ? netProp->value.asObject() : nullptr;
    if (!net) {
        net = vm.newObject();
        flash->defineValue("net", Avm1Value(net));
    }
    return net;
}

}  // namespace

void avm1InstallFileReference(Avm1Interpreter& vm)
{
    Avm1Object* net = netPackage(vm);
    if (!net)
        return;
    struct M {
        const char* name;
        Avm1NativeFn fn;
    };
    Avm1Object* proto = vm.newObject();
    vm.defineClass(net, "FileReference", fileRefCtor, fileRefCtor, proto);
    for (const M& m : {M{"browse", fileRefBrowse}, M{"download", fileRefDownload}, M{"upload", fileRefUpload},
                       M{"cancel", fileRefCancel}})
        vm.defineMethod(proto, m.name, m.fn);
    for (const M& m : {M{"creationDate", getCreationDate}, M{"creator", getCreator},
                       M{"modificationDate", getModificationDate}, M{"name", getName}, M{"size", getSize},
                       M{"type", getType}})
        proto->defineAccessor(m.name, vm.newNative(m.fn), nullptr, kAvm1DontEnum);

    Avm1Object* listProto = vm.newObject();
    vm.defineClass(net, "FileReferenceList", fileListCtor, fileListCtor, listProto);
    vm.defineMethod(listProto, "browse", fileListBrowse);
}

}  // namespace player
