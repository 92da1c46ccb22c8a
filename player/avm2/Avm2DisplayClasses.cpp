// The flash.* classes of the machine (events, geometry, the display list,
// text, media, net, system), installed in the order they build on each other.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2FlashClasses.h"
#include "player/avm2/Avm2Geom3D.h"
#include "player/avm2/Avm2Vm.h"

namespace player {

void installDisplayClasses(Avm2Vm& vm)
{
    vm.flashState = std::make_shared<Avm2FlashClasses>();
    installEventClasses(vm);
    installEventDispatcherClass(vm);
    installInputEventClasses(vm);
    installStatusEventClasses(vm);
    installPointRectClasses(vm);
    installMatrixClasses(vm);
    installVector3DClass(vm);
    installMatrix3DClass(vm);
    installPerspectiveProjectionClass(vm);
    installDisplayObjectClass(vm);
    installContainerClasses(vm);
    installMovieClipClass(vm);
    installStageClass(vm);
    installGraphicsClass(vm);
    installSimpleButtonClass(vm);
    installTextFormatClass(vm);
    installTextFieldClass(vm);
    installTextRunClass(vm);
    installStyleSheetClass(vm);
    installFontClass(vm);
    installBitmapDataClass(vm);
    installBitmapClass(vm);
    installLoaderClasses(vm);
    installNetClasses(vm);
    installNetConnectionClasses(vm);
    installNetFileClasses(vm);
    installLocalConnectionClass(vm);
    installSocketClass(vm);
    installUrlStreamClass(vm);
    installFilterClasses(vm);
    installSoundClasses(vm);
    installTimerClass(vm);
    installConstantClasses(vm);
    installSystemClasses(vm);
    installUiClasses(vm);
}

}  // namespace player
