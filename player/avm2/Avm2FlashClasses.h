#pragma once
// The flash.* classes of one machine (events, display, geometry, text,
// media, net, system), installed in order by installDisplayClasses; the
// classes native code makes instances of are kept here.

#include "player/avm2/Avm2Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace player {

class Avm2ClassBuilder;
class Avm2ClassObject;
class Avm2DispatcherObject;
class Avm2String;
class Avm2Vm;
class Avm2Method;
class Avm2Object;
struct BitmapSurface;

struct Avm2FlashClasses {
    // flash.events
    Avm2ClassObject* event = nullptr;
    Avm2ClassObject* eventDispatcher = nullptr;
    Avm2ClassObject* mouseEvent = nullptr;
    Avm2ClassObject* keyboardEvent = nullptr;
    Avm2ClassObject* focusEvent = nullptr;
    Avm2ClassObject* textEvent = nullptr;
    Avm2ClassObject* timerEvent = nullptr;
    Avm2ClassObject* progressEvent = nullptr;
    Avm2ClassObject* ioErrorEvent = nullptr;
    Avm2ClassObject* securityErrorEvent = nullptr;
    Avm2ClassObject* errorEvent = nullptr;
    Avm2ClassObject* httpStatusEvent = nullptr;
    Avm2ClassObject* netStatusEvent = nullptr;
    Avm2ClassObject* statusEvent = nullptr;
    Avm2ClassObject* asyncErrorEvent = nullptr;
    Avm2ClassObject* uncaughtErrorEvent = nullptr;
    // flash.display
    Avm2ClassObject* displayObject = nullptr;
    Avm2ClassObject* interactiveObject = nullptr;
    Avm2ClassObject* container = nullptr;
    Avm2ClassObject* sprite = nullptr;
    Avm2ClassObject* movieClip = nullptr;
    Avm2ClassObject* shape = nullptr;
    Avm2ClassObject* morphShape = nullptr;
    Avm2ClassObject* staticText = nullptr;
    Avm2ClassObject* simpleButton = nullptr;
    Avm2ClassObject* stage = nullptr;
    Avm2ClassObject* graphics = nullptr;
    Avm2ClassObject* bitmap = nullptr;
    Avm2ClassObject* bitmapData = nullptr;
    Avm2ClassObject* loader = nullptr;
    Avm2ClassObject* loaderInfo = nullptr;
    Avm2ClassObject* frameLabel = nullptr;
    Avm2ClassObject* scene = nullptr;
    Avm2ClassObject* avm1Movie = nullptr;
    Avm2ClassObject* uncaughtErrorEvents = nullptr;
    // flash.geom
    Avm2ClassObject* point = nullptr;
    Avm2ClassObject* rectangle = nullptr;
    Avm2ClassObject* matrix = nullptr;
    Avm2ClassObject* colorTransform = nullptr;
    Avm2ClassObject* transform = nullptr;
    // flash.text
    Avm2ClassObject* textField = nullptr;
    Avm2ClassObject* textFormat = nullptr;
    Avm2ClassObject* textLineMetrics = nullptr;
    Avm2ClassObject* textRun = nullptr;
    Avm2ClassObject* font = nullptr;
    // flash.media
    Avm2ClassObject* sound = nullptr;
    Avm2ClassObject* soundChannel = nullptr;
    Avm2ClassObject* soundTransform = nullptr;
    Avm2ClassObject* video = nullptr;
    Avm2ClassObject* id3Info = nullptr;
    int bufferTime = 5;  // SoundMixer.bufferTime, seconds
    // flash.utils
    Avm2ClassObject* timer = nullptr;
    // flash.net
    Avm2ClassObject* urlLoader = nullptr;
    Avm2ClassObject* urlVariables = nullptr;
    Avm2ClassObject* sharedObject = nullptr;
    // flash.system
    Avm2ClassObject* securityDomain = nullptr;
    Avm2ClassObject* activityEvent = nullptr;

    /// The native frame between dispatchEvent and the listeners (stack traces show it).
    Avm2Method* dispatchEventFunction = nullptr;
    /// Told when a dispatcher gains a listener (the engine notes broadcast listeners).
    void (*noteListener)(Avm2Vm& vm, Avm2DispatcherObject* d, Avm2String* type) = nullptr;
    /// A point in a display object's space to the stage (false: the value is no display object on a list).
    bool (*toStage)(Avm2Vm& vm, const Avm2Value& target, double& x, double& y) = nullptr;
    /// The LoaderInfo of the movie (`loader` null) or of a Loader's content.
    Avm2Value (*makeLoaderInfo)(Avm2Vm& vm, Avm2Object* loader) = nullptr;
    /// The Graphics object of a Sprite or Shape.
    Avm2Value (*makeGraphics)(Avm2Vm& vm, Avm2Object* owner) = nullptr;
    /// Sprite.startDrag (`obj` null: stopDrag) and Sprite.dropTarget.
    void (*startDrag)(Avm2Vm& vm, Avm2Object* obj, bool lockCenter, const Avm2Value& bounds) = nullptr;
    Avm2Value (*dropTarget)(Avm2Vm& vm) = nullptr;
    /// The pixels of a BitmapData value (nullptr: none, or disposed).
    std::shared_ptr<BitmapSurface> (*surfaceOf)(Avm2Vm& vm, const Avm2Value& v) = nullptr;
    /// The object with the keyboard focus, and setting it (stage.focus).
    Avm2Value (*getFocus)(Avm2Vm& vm) = nullptr;
    void (*setFocus)(Avm2Vm& vm, const Avm2Value& obj) = nullptr;
    /// Stage settings scripts change (scale mode, alignment ...), made on first use.
    std::shared_ptr<void> stageSettings;
    /// The movie's clock (milliseconds, one frame's time a frame) and the running timers.
    double clockMs = 0;
    std::vector<Avm2DispatcherObject*> timers;
    /// Stage.invalidate asked for a render event before the next picture.
    bool renderDue = false;
    /// URLLoader.load: the file is read now, handed over at the next frame.
    void (*queueUrlLoad)(Avm2Vm& vm, Avm2DispatcherObject* loader, const std::string& url) = nullptr;
    /// stage.stageFocusRect: whether objects whose focusRect is null show the focus rectangle.
    bool (*stageFocusRect)(Avm2Vm& vm) = nullptr;
    /// Mouse.show / Mouse.hide.
    void (*showCursor)(Avm2Vm& vm, bool shown) = nullptr;
    /// The pointer is hidden (Mouse.hide), and the one Mouse.cursor asks for ("auto": the player's choice).
    bool cursorHidden = false;
    std::string mouseCursor = "auto";
    /// MouseEvent/KeyboardEvent.updateAfterEvent: the picture is redrawn after the event.
    void (*updateAfterEvent)(Avm2Vm& vm) = nullptr;
};

/// The flash.* classes of a machine (made by installDisplayClasses).
inline Avm2FlashClasses& flashClasses(Avm2Vm& vm);

// The install functions, in the order installDisplayClasses calls them.
void installEventClasses(Avm2Vm& vm);
void installEventDispatcherClass(Avm2Vm& vm);
void installInputEventClasses(Avm2Vm& vm);
void installStatusEventClasses(Avm2Vm& vm);
void installPointRectClasses(Avm2Vm& vm);
void installMatrixClasses(Avm2Vm& vm);
void installDisplayObjectClass(Avm2Vm& vm);
/// InteractiveObject (called by installContainerClasses, before the containers).
void installInteractiveObjectClass(Avm2Vm& vm);
void installContainerClasses(Avm2Vm& vm);
void installMovieClipClass(Avm2Vm& vm);
void installStageClass(Avm2Vm& vm);
void installGraphicsClass(Avm2Vm& vm);
void installTimerClass(Avm2Vm& vm);
void installSimpleButtonClass(Avm2Vm& vm);
void installTextFormatClass(Avm2Vm& vm);
void installTextFieldClass(Avm2Vm& vm);
void installTextRunClass(Avm2Vm& vm);
void installStyleSheetClass(Avm2Vm& vm);
/// TextField's line, paragraph and character queries.
void addTextFieldLineMethods(Avm2ClassBuilder& b);
void installFontClass(Avm2Vm& vm);
void installBitmapDataClass(Avm2Vm& vm);
void installBitmapClass(Avm2Vm& vm);
void installLoaderClasses(Avm2Vm& vm);
void installNetClasses(Avm2Vm& vm);
void installNetConnectionClasses(Avm2Vm& vm);
void installNetFileClasses(Avm2Vm& vm);
void installLocalConnectionClass(Avm2Vm& vm);
/// Delivers the LocalConnection messages sent so far (when a frame ends).
void deliverLocalConnections(Avm2Vm& vm);
/// NetStream.play: plays an FLV of the movie's folder.
void startNetStream(Avm2Vm& vm, const Avm2Value& stream, const std::string& name);
/// Runs the playing NetStreams on by one frame (their events and client calls).
void runNetStreams(Avm2Vm& vm);
void installSocketClass(Avm2Vm& vm);
void installUrlStreamClass(Avm2Vm& vm);
/// Sends the events of the Sockets' connections since the last frame.
void runSockets(Avm2Vm& vm);
/// Video.attachNetStream (null: the video's own frames again).
void attachNetStreamTo(Avm2Vm& vm, const Avm2Value& video, const Avm2Value& stream);
void installFilterClasses(Avm2Vm& vm);
void installSoundClasses(Avm2Vm& vm);
/// A channel's sound ended: it hears soundComplete.
void soundChannelEnded(Avm2Vm& vm, Avm2DispatcherObject* channel);
/// The renderer's description of a flash.filters object; false when it is none (or not drawn).
bool filterOf(Avm2Vm& vm, const Avm2Value& v, struct Filter& out);
/// DisplayObject.filters (flash.filters objects to and from the renderer's records).
Avm2Value displayFilters(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc);
Avm2Value setDisplayFilters(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc);
/// URLVariables.decode into any object.
void decodeUrlVariables(Avm2Vm& vm, const Avm2Value& target, const std::string& text);
void installConstantClasses(Avm2Vm& vm);
void installSystemClasses(Avm2Vm& vm);
void installUiClasses(Avm2Vm& vm);

/// Fires the timers that are due at the movie's clock.
void runTimers(Avm2Vm& vm);

}  // namespace player

#include "player/avm2/Avm2Vm.h"

namespace player {

inline Avm2FlashClasses& flashClasses(Avm2Vm& vm) { return *static_cast<Avm2FlashClasses*>(vm.flashState.get()); }

}  // namespace player
