// flash.net.FileReference, FileReferenceList and FileFilter. browse() and
// save() ask the host's dialogs (a host that shows none answers as a dialog
// the user cancelled); the answer ("select" or "cancel"), and what load()
// and save() do with the file, come when the frame ends. Before a file is
// chosen its properties throw Error #2037.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2ByteArrayObject.h"
#include "player/avm2/Avm2DispatcherObject.h"
#include "player/avm2/Avm2FileReferenceObject.h"
#include "player/avm2/Avm2Vm.h"
#include "player/display/Movie.h"
#include "player/display/Navigator.h"

#include <cmath>

namespace player {

namespace {

// Files a dialog may hand over at once.
constexpr size_t kMaxChosenFiles = 256;

Avm2Object* makeFile(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2FileReferenceObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2FileReferenceObject* asFile(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == avm2kind::Dispatcher ? dynamic_cast<Avm2FileReferenceObject*>(o) : nullptr;
}

Avm2FileReferenceObject* thisFile(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2FileReferenceObject* f = asFile(self);
    if (!f)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.net.FileReference" });
    return f;
}

/// A file property: Error #2037 until a file was chosen.
Avm2FileReferenceObject* chosenFile(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2FileReferenceObject* f = thisFile(vm, self);
    if (!f->chosen)
        vm.throwError(Avm2ErrorKind::Error, 2037);
    return f;
}

Avm2Value dateOrNull(Avm2Vm& vm, double ms)
{
    if (std::isnan(ms))
        return Avm2Value::null();
    Avm2Value n = Avm2Value::number(ms);
    return vm.construct(vm.getDefinition(u"Date"), &n, 1);
}

Avm2Value fileName(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::string(vm.newStringUtf8(chosenFile(vm, self)->name));
}

Avm2Value fileSize(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::numberOrInt(static_cast<double>(chosenFile(vm, self)->contents.size()));
}

Avm2Value fileType(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    const std::string& n = chosenFile(vm, self)->name;
    size_t dot = n.rfind('.');
    return dot == std::string::npos ? Avm2Value::null() : Avm2Value::string(vm.newStringUtf8(n.substr(dot)));
}

Avm2Value fileCreated(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return dateOrNull(vm, chosenFile(vm, self)->created);
}

Avm2Value fileModified(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return dateOrNull(vm, chosenFile(vm, self)->modified);
}

Avm2Value fileNull(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisFile(vm, self);
    return Avm2Value::null();
}

Avm2Value fileData(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t) { return thisFile(vm, self)->data; }

Navigator* navigatorOf(Avm2Vm& vm)
{
    Avm2Engine* e = engineOf(vm);
    return e ? e->movie().host().navigator() : nullptr;
}

/// The FileFilter objects of a typeFilter argument.
std::vector<NavigatorFileFilter> filtersOf(Avm2Vm& vm, const Avm2Value& list)
{
    std::vector<NavigatorFileFilter> out;
    Avm2Object* o = list.objectOrNull();
    if (!o || o->kind() != Avm2ObjectKind::Array)
        return out;
    auto* a = static_cast<Avm2ArrayObject*>(o);
    for (uint32_t i = 0; i < a->length() && i < 64; ++i) {
        Avm2Value f = a->get(i);
        if (!f.isObject())
            continue;
        NavigatorFileFilter n;
        auto text = [&](const char* name) {
            Avm2Value v = vm.getPublic(f, name);
            return v.isNullish() ? std::string() : vm.toString(v)->utf8();
        };
        n.description = text("description");
        n.extensions = text("extension");
        n.macType = text("macType");
        out.push_back(std::move(n));
    }
    return out;
}

void take(Avm2FileReferenceObject* f, const NavigatorFile& file)
{
    f->chosen = true;
    f->name = file.name;
    f->contents = file.data;
    f->created = file.creationDate;
    f->modified = file.modificationDate;
    f->data = Avm2Value::null();
}

Avm2Value fileBrowse(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2FileReferenceObject* f = thisFile(vm, self);
    Avm2Engine* e = engineOf(vm);
    if (!e)
        return Avm2Value::boolean(false);
    std::vector<NavigatorFile> chosen;
    Navigator* n = navigatorOf(vm);
    if (n && n->chooseFilesToOpen(filtersOf(vm, argAt(args, argc, 0)), false, chosen) && !chosen.empty()) {
        NavigatorFile file = chosen.front();
        e->queueEvent(f, "select", 0, {}, -1, [f, file] { take(f, file); });
    } else {
        e->queueEvent(f, "cancel");
    }
    return Avm2Value::boolean(true);
}

/// The bytes save() writes: a ByteArray's own, any other value's text as UTF-8.
std::string bytesToSave(Avm2Vm& vm, const Avm2Value& data)
{
    if (Avm2ByteArrayObject* b = asByteArray(data))
        return std::string(b->bytes().begin(), b->bytes().end());
    return vm.toString(data)->utf8();
}

Avm2Value fileSave(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2FileReferenceObject* f = thisFile(vm, self);
    const Avm2Value& data = argAt(args, argc, 0);
    if (data.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"data" });
    Avm2Engine* e = engineOf(vm);
    if (!e)
        return Avm2Value();
    const std::string bytes = bytesToSave(vm, data);
    const Avm2Value& suggested = argAt(args, argc, 1);
    NavigatorFile target;
    Navigator* n = navigatorOf(vm);
    if (!n || !n->chooseFileToSave(suggested.isNullish() ? std::string() : vm.toString(suggested)->utf8(), target)) {
        e->queueEvent(f, "cancel");
        return Avm2Value();
    }
    const double size = static_cast<double>(bytes.size());
    e->queueEvent(f, "select", 0, {}, -1, [f, name = target.name] {
        f->chosen = true;
        f->name = name;
    });
    const bool written = n->writeChosenFile(target, bytes);
    e->queueEvent(f, "open");
    if (!written) {
        e->queueEvent(f, "ioError", 0, "Error #2038: File I/O Error.");
        return Avm2Value();
    }
    e->queueEvent(f, "progress", size, {}, size);
    e->queueEvent(f, "complete");
    return Avm2Value();
}

Avm2Value fileLoad(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2FileReferenceObject* f = chosenFile(vm, self);
    Avm2Engine* e = engineOf(vm);
    if (!e)
        return Avm2Value();
    const double size = static_cast<double>(f->contents.size());
    e->queueEvent(f, "open");
    e->queueEvent(f, "progress", 0, {}, size);
    e->queueEvent(f, "open");
    e->queueEvent(f, "progress", size, {}, size);
    Avm2Vm* machine = &vm;
    e->queueEvent(f, "complete", 0, {}, -1, [machine, f] {
        Avm2Value b = machine->construct(machine->getDefinition(u"flash.utils::ByteArray"), nullptr, 0);
        if (Avm2ByteArrayObject* ba = asByteArray(b))
            ba->bytes().assign(f->contents.begin(), f->contents.end());
        f->data = b;
    });
    return Avm2Value();
}

Avm2Value fileDownload(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2FileReferenceObject* f = thisFile(vm, self);
    if (argAt(args, argc, 0).isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"request" });
    if (Avm2Engine* e = engineOf(vm))
        e->queueEvent(f, "cancel");
    return Avm2Value();
}

Avm2Value fileUpload(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    chosenFile(vm, self);
    return Avm2Value();
}

Avm2Value fileCancel(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisFile(vm, self);
    return Avm2Value();
}

// FileReferenceList: fileList is null until browse(), an empty Array after,
// the chosen files once the dialog is answered.
Avm2Value listBrowse(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = self.objectOrNull();
    auto* d = o && o->kind() == avm2kind::Dispatcher ? static_cast<Avm2DispatcherObject*>(o) : nullptr;
    if (!d)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.net.FileReferenceList" });
    vm.setPublic(self, "fileList", Avm2Value::object(vm.newArray()));
    Avm2Engine* e = engineOf(vm);
    if (!e)
        return Avm2Value::boolean(true);
    std::vector<NavigatorFile> chosen;
    Navigator* n = navigatorOf(vm);
    if (!n || !n->chooseFilesToOpen(filtersOf(vm, argAt(args, argc, 0)), true, chosen) || chosen.empty()) {
        e->queueEvent(d, "cancel");
        return Avm2Value::boolean(true);
    }
    if (chosen.size() > kMaxChosenFiles)
        chosen.resize(kMaxChosenFiles);
    Avm2Vm* machine = &vm;
    e->queueEvent(d, "select", 0, {}, -1, [machine, d, chosen] {
        Avm2Vm& v = *machine;
        Avm2ArrayObject* list = v.newArray();
        Avm2Value keep = Avm2Value::object(list);
        Avm2Vm::Root root(v, keep);
        for (const NavigatorFile& file : chosen) {
            Avm2Value fv = v.construct(v.getDefinition(u"flash.net::FileReference"), nullptr, 0);
            if (Avm2FileReferenceObject* f = asFile(fv))
                take(f, file);
            list->push(v, fv);
        }
        v.setPublic(Avm2Value::object(d), "fileList", keep);
    });
    return Avm2Value::boolean(true);
}

Avm2Value filterInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    vm.setPublic(self, "description", vm.coerceString(argAt(args, argc, 0)));
    vm.setPublic(self, "extension", vm.coerceString(argAt(args, argc, 1)));
    vm.setPublic(self, "macType", argc > 2 ? vm.coerceString(args[2]) : Avm2Value::null());
    return Avm2Value();
}

}  // namespace

void installNetFileClasses(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);

    Avm2ClassBuilder fb(vm, "flash.net::FileReference", fc.eventDispatcher);
    fb.factory(makeFile)
        .getter("creationDate", fileCreated)
        .getter("modificationDate", fileModified)
        .getter("name", fileName)
        .getter("size", fileSize)
        .getter("type", fileType)
        .getter("creator", fileNull)
        .getter("data", fileData)
        .method("browse", fileBrowse, 0)
        .method("save", fileSave, 1)
        .needs(1)
        .method("download", fileDownload, 1)
        .needs(1)
        .method("load", fileLoad, 0)
        .method("upload", fileUpload, 1)
        .needs(1)
        .method("cancel", fileCancel, 0);
    fb.done();

    Avm2ClassBuilder lb(vm, "flash.net::FileReferenceList", fc.eventDispatcher);
    lb.slot("fileList", Avm2Value::null(), Avm2Coercion::Any).method("browse", listBrowse, 0);
    lb.done();

    Avm2ClassBuilder ff(vm, "flash.net::FileFilter", vm.builtins().objectClass);
    ff.init(filterInit)
        .slot("description", Avm2Value::null(), Avm2Coercion::String)
        .slot("extension", Avm2Value::null(), Avm2Coercion::String)
        .slot("macType", Avm2Value::null(), Avm2Coercion::String);
    ff.done();
}

}  // namespace player
