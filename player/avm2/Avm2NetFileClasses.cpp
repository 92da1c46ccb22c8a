// flash.net.FileReference, FileReferenceList and FileFilter. The player
// shows movies no file dialogs: browse() and save() answer as a dialog the
// user cancelled ("cancel" when the frame ends), so a FileReference never
// holds a file and its file properties throw Error #2037 as before a choice.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2DispatcherObject.h"
#include "player/avm2/Avm2Vm.h"

namespace player {

namespace {

Avm2DispatcherObject* thisDispatcher(Avm2Vm& vm, const Avm2Value& self, const char16_t* cls)
{
    Avm2Object* o = self.objectOrNull();
    auto* d = o && o->kind() == avm2kind::Dispatcher ? static_cast<Avm2DispatcherObject*>(o) : nullptr;
    if (!d)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), cls });
    return d;
}

Avm2DispatcherObject* thisFile(Avm2Vm& vm, const Avm2Value& self)
{
    return thisDispatcher(vm, self, u"flash.net.FileReference");
}

/// A property of the chosen file: none is ever chosen.
Avm2Value fileUnchosen(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisFile(vm, self);
    vm.throwError(Avm2ErrorKind::Error, 2037);
}

Avm2Value fileNull(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisFile(vm, self);
    return Avm2Value::null();
}

void cancelLater(Avm2Vm& vm, Avm2DispatcherObject* d)
{
    if (Avm2Engine* e = engineOf(vm))
        e->queueEvent(d, "cancel");
}

Avm2Value fileBrowse(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    cancelLater(vm, thisFile(vm, self));
    return Avm2Value::boolean(true);
}

Avm2Value fileSave(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    cancelLater(vm, thisFile(vm, self));
    return Avm2Value();
}

Avm2Value fileDownload(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DispatcherObject* d = thisFile(vm, self);
    if (argAt(args, argc, 0).isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"request" });
    cancelLater(vm, d);
    return Avm2Value();
}

/// load() and upload() need a chosen file.
Avm2Value fileNeedsChoice(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisFile(vm, self);
    vm.throwError(Avm2ErrorKind::Error, 2037);
}

Avm2Value fileCancel(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisFile(vm, self);
    return Avm2Value();
}

// FileReferenceList: fileList is null until browse(), an empty Array after.
Avm2Value listBrowse(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DispatcherObject* d = thisDispatcher(vm, self, u"flash.net.FileReferenceList");
    vm.setPublic(self, "fileList", Avm2Value::object(vm.newArray()));
    cancelLater(vm, d);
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
    fb.getter("creationDate", fileUnchosen)
        .getter("modificationDate", fileUnchosen)
        .getter("name", fileUnchosen)
        .getter("size", fileUnchosen)
        .getter("type", fileUnchosen)
        .getter("creator", fileNull)
        .getter("data", fileNull)
        .method("browse", fileBrowse, 0)
        .method("save", fileSave, 1)
        .needs(1)
        .method("download", fileDownload, 1)
        .needs(1)
        .method("load", fileNeedsChoice, 0)
        .method("upload", fileNeedsChoice, 1)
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
