#pragma once
// What the ActionScript 1/2 machine needs from the movie. The engine implements
// it; every operation has a harmless default so the machine also runs without a
// stage.
//
// The seam: the host gives each clip object its display object
// (Avm1ClipObject::display) while it is on the stage, and the machine reads off
// that display object whatever it alone can answer: whether the clip is on the
// stage, its position, size, looks and frame counters, a text field's
// properties. A member read on a clip resolves in Avm1ClipObject and asks the
// host at most once, for what belongs to the movie: the script objects of
// other display objects (parent, children, levels), the names of levels, the
// movie's settings (_quality, _focusrect, _soundbuftime), _droptarget and the
// mouse. Whatever changes the stage (properties set, playheads moved, clips
// made or removed, drawing) goes through the host, which redraws and keeps the
// focus and the event queues right.

#include "player/avm1/Avm1Value.h"
#include "player/swf/Id3Tag.h"
#include "player/display/Navigator.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace player {

class Avm1Object;
class Bitmap;
class BitmapDataObject;
class Drawing;
class NetStreamPlayback;
struct TextFormat;

/// Display properties by their GetProperty/SetProperty index.
enum class Avm1ClipProp : int {
    X = 0, Y, XScale, YScale, CurrentFrame, TotalFrames, Alpha, Visible, Width, Height,
    Rotation, Target, FramesLoaded, Name, DropTarget, Url, HighQuality, FocusRect,
    SoundBufTime, Quality, XMouse, YMouse, Count
};

/// A rectangle in twips-free pixel units.
struct Avm1Rect {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

/// The display side of the machine. Clips are the script objects the host made
/// for its display objects (see Avm1Interpreter::makeClipObject).
class Avm1Host {
public:
    virtual ~Avm1Host() = default;

    // --- the clip tree
    /// _levelN (0 = the root movie), or nullptr.
    virtual Avm1Object* level(int) { return nullptr; }
    virtual Avm1Object* parentOf(Avm1Object*) { return nullptr; }
    /// A child display object by instance name.
    virtual Avm1Object* childByName(Avm1Object*, const std::string&, bool /*caseSensitive*/) { return nullptr; }
    /// Instance names of children, for enumeration (newest first).
    virtual void childNames(Avm1Object*, std::vector<std::string>&) { }
    /// The instance name (a level's is the one a script gave it).
    virtual std::string instanceName(Avm1Object*) { return {}; }
    virtual void setInstanceName(Avm1Object*, const std::string&) { }
    virtual int depthOf(Avm1Object*) { return 0; }
    /// Version of the movie the clip belongs to.
    virtual int swfVersionOf(Avm1Object*) { return 0; }

    // --- properties by index
    /// The properties that belong to the movie rather than to the display
    /// object: _quality, _highquality, _focusrect, _soundbuftime, _droptarget,
    /// _xmouse and _ymouse (the clip object answers the others itself).
    virtual Avm1Value getProperty(Avm1Object*, Avm1ClipProp) { return {}; }
    virtual void setProperty(Avm1Object*, Avm1ClipProp, const Avm1Value&) { }

    // --- playheads (frames are 0-based)
    virtual void gotoFrame(Avm1Object*, int /*frame*/, bool /*play*/) { }
    /// Goes to a labelled frame; false when there is no such label.
    virtual bool gotoLabel(Avm1Object*, const std::string&, bool /*play*/) { return false; }
    virtual void play(Avm1Object*) { }
    virtual void stop(Avm1Object*) { }
    /// Runs the actions of one frame of a clip now (the Call action).
    virtual void callFrame(Avm1Object*, int /*frame*/) { }
    /// The 0-based frame a label names, or -1.
    virtual int frameOfLabel(Avm1Object*, const std::string&) { return -1; }

    // --- creating and removing clips
    /// `init`: properties the new clip gets before its class constructor runs.
    virtual Avm1Object* duplicateClip(Avm1Object*, const std::string&, int /*depth*/, Avm1Object* /*init*/ = nullptr)
    {
        return nullptr;
    }
    virtual void removeClip(Avm1Object*) { }
    virtual Avm1Object* attachMovie(Avm1Object*, const std::string& /*exportName*/, const std::string&, int,
                                    Avm1Object* /*init*/ = nullptr)
    {
        return nullptr;
    }
    virtual Avm1Object* createEmptyMovieClip(Avm1Object*, const std::string&, int) { return nullptr; }
    virtual void swapDepths(Avm1Object*, int) { }
    /// loadMovie / MovieClipLoader.loadClip: the movie at `url` (next to the running
    /// one) replaces the clip's content on the next frame; `loader`, when given,
    /// hears the progress events through its broadcastMessage.
    virtual void loadMovie(Avm1Object* /*clip*/, const std::string& /*url*/, Avm1Object* /*loader*/) { }
    /// loadMovieNum / loading into a level number (0 replaces the root movie).
    virtual void loadMovieNum(int /*level*/, const std::string& /*url*/, Avm1Object* /*loader*/) { }
    /// unloadMovieNum: removes a level (the root only loses its content).
    virtual void unloadMovieNum(int /*level*/) { }
    /// unloadMovie: empties the clip.
    virtual void unloadMovie(Avm1Object*) { }
    /// The drawing a clip's drawing methods add to, or nullptr (not a clip).
    virtual Drawing* drawingOf(Avm1Object*) { return nullptr; }
    /// A clip's drawing changed: the picture needs redrawing.
    virtual void drawingChanged(Avm1Object*) { }
    virtual void startDrag(Avm1Object*, bool /*lockCenter*/, const Avm1Rect* /*bounds*/) { }
    virtual void stopDrag() { }

    // --- keyboard focus
    /// The clip, button or text field that has the keyboard focus, or nullptr.
    virtual Avm1Object* focus() { return nullptr; }
    /// Gives the focus to an object (nullptr: to nobody); false when it cannot take it.
    virtual bool setFocus(Avm1Object*) { return false; }
    /// The selection in the focused text field; false when no selectable field has it.
    virtual bool focusSelection(int& /*begin*/, int& /*end*/, int& /*caret*/) { return false; }
    /// Selects from `anchor` to `caret` in the focused text field.
    virtual void setFocusSelection(int /*anchor*/, int /*caret*/) { }

    /// Sets the blend mode of a clip or button (SWF numbering: 0 and 1 normal ... 14 hardlight).
    virtual void setBlendMode(Avm1Object*, int) { }
    /// Sets or (nullopt) removes the clip's opaque background (0xRRGGBB).
    virtual void setOpaqueBackground(Avm1Object*, std::optional<uint32_t>) { }
    virtual void setCacheAsBitmap(Avm1Object*, bool) { }
    /// Sets or (nullptr) removes the clip's scroll rectangle (pixels).
    virtual void setScrollRect(Avm1Object*, const Avm1Rect*) { }
    /// Makes `mask` (a clip, or nullptr for none) mask `clip`; false when `clip` cannot have one.
    virtual bool setMask(Avm1Object* /*clip*/, Avm1Object* /*mask*/) { return false; }
    /// Gives a clip (or button) the filters of a FILTERLIST record (empty: none).
    virtual void setFilters(Avm1Object*, const std::vector<uint8_t>& /*filterList*/) { }
    /// Colour transform of a clip: multipliers (256 = 1) then offsets; false when none.
    virtual bool getColorTransform(Avm1Object*, double* /*eight*/) { return false; }
    virtual void setColorTransform(Avm1Object*, const double* /*eight*/) { }
    /// SharedObject storage of the movie, as url-encoded text; false when nothing is stored.
    virtual bool loadSharedObject(const std::string& /*name*/, std::string& /*out*/) { return false; }
    /// Stores a shared object; false when it cannot be stored (a refused name,
    /// past the size a movie may keep, the disk).
    virtual bool storeSharedObject(const std::string& /*name*/, const std::string& /*data*/) { return false; }
    /// A clip's matrix (a, b, c, d, then tx and ty in pixels), its own or (concatenated)
    /// the one to the stage; false when it is not on the stage.
    virtual bool matrix(Avm1Object*, bool /*concatenated*/, double* /*six*/) { return false; }
    /// Sets a clip's matrix (as `matrix` reads it); the timeline no longer moves it.
    virtual void setMatrix(Avm1Object*, const double* /*six*/) { }
    /// The box around a clip on the stage, in whole pixels; false when it has none.
    virtual bool stageBounds(Avm1Object*, Avm1Rect&) { return false; }
    /// Bounds of a clip in the space of another (nullptr: the clip's own), in pixels; false when empty.
    virtual bool bounds(Avm1Object*, Avm1Object* /*space*/, Avm1Rect&) { return false; }
    /// Maps a point between a clip's space and the stage (pixels).
    virtual void localToGlobal(Avm1Object*, double& /*x*/, double& /*y*/) { }
    virtual void globalToLocal(Avm1Object*, double& /*x*/, double& /*y*/) { }
    /// Whether a stage point (pixels) hits the clip (its shapes when `shapeFlag`).
    virtual bool hitTestPoint(Avm1Object*, double /*x*/, double /*y*/, bool /*shapeFlag*/) { return false; }
    /// The child at a script depth, or nullptr.
    virtual Avm1Object* childAtDepth(Avm1Object*, int /*depth*/) { return nullptr; }
    /// The next free script depth above everything in the clip.
    virtual int nextHighestDepth(Avm1Object*) { return 0; }
    /// Mouse position in the clip's space (pixels).
    virtual void mousePosition(Avm1Object*, double& x, double& y) { x = y = 0; }
    /// Lays out `text` in `format` (wrapped at `width` pixels when above 0): text
    /// width, height, first line ascent and descent in pixels; false without a stage.
    virtual bool measureText(const TextFormat&, const std::string& /*text*/, double /*width*/, double* /*four*/)
    {
        return false;
    }
    /// The static text of a clip, a string per line; false when `clip` is not a clip.
    virtual bool staticText(Avm1Object* /*clip*/, std::vector<std::u32string>& /*lines*/) { return false; }
    /// createTextField: a new empty field of a clip.
    virtual Avm1Object* createTextField(Avm1Object*, const std::string&, int /*depth*/, double, double, double, double)
    {
        return nullptr;
    }
    /// Stage size in pixels.
    virtual void stageSize(double& w, double& h) { w = 550; h = 400; }

    // --- script-made bitmaps
    /// attachBitmap: shows the bitmap's pixels at a script depth of a clip.
    virtual bool attachBitmap(Avm1Object* /*clip*/, BitmapDataObject* /*bitmap*/, int /*depth*/, bool /*smoothing*/)
    {
        return false;
    }
    /// BitmapData.draw: renders a clip or another bitmap over the target's pixels.
    /// `matrix` is a, b, c, d, tx, ty in pixels; `cx` multipliers (256 = 1) then
    /// offsets, as a clip's colour transform; `clip`, when given, limits the area.
    virtual bool drawInto(BitmapDataObject* /*target*/, Avm1Object* /*source*/, const double* /*matrix*/,
                          const double* /*cx*/, int /*blendMode*/, const Avm1Rect* /*clip*/, bool /*smoothing*/)
    {
        return false;
    }
    /// BitmapData.loadBitmap: the picture of a bitmap exported under a linkage name.
    virtual std::shared_ptr<const Bitmap> exportedBitmap(const std::string&) { return nullptr; }

    // --- the Sound object; an owner is the clip a Sound object was made for
    // (nullptr: the whole movie)
    /// Id of an exported DefineSound, or 0.
    virtual int soundByName(const std::string&) { return 0; }
    /// Length of a DefineSound in milliseconds, or -1.
    virtual double soundLength(int /*soundId*/) { return -1; }
    /// Loads an MP3 file next to the movie as a sound; its id, or 0 when it cannot be
    /// had. The file's ID3 frames go to `id3`.
    virtual int loadSound(const std::string& /*url*/, Id3Tag::Frames& /*id3*/) { return 0; }
    /// Starts a sound for an owner on behalf of a Sound object (which hears
    /// onSoundComplete); returns the playing sound's id, or 0.
    virtual int startSound(Avm1Object* /*sound*/, Avm1Object* /*owner*/, int /*soundId*/, double /*offsetSeconds*/,
                           int /*loops*/)
    {
        return 0;
    }
    /// Stops a sound by id, or (id 0) every sound of the owner (all sounds without one).
    virtual void stopSound(Avm1Object* /*owner*/, int /*soundId*/) { }
    /// Milliseconds a started sound has played, or -1 once it ended.
    virtual double soundPosition(int /*playing*/) { return -1; }
    /// Volume and channel levels (percent: volume, ll, lr, rl, rr) of an owner.
    virtual void soundTransform(Avm1Object* /*owner*/, double* five) { five[0] = five[1] = five[4] = 100; five[2] = five[3] = 0; }
    virtual void setSoundTransform(Avm1Object* /*owner*/, const double* /*five*/) { }

    // --- outside services
    /// getURL, loadMovie and loadVariables requests; the host decides what may happen.
    virtual void getUrl(Avm1Object* /*clip*/, const std::string& /*url*/, const std::string& /*target*/,
                        int /*method*/) { }
    virtual void fsCommand(const std::string&, const std::string&) { }
    virtual void stopSounds() { }
    virtual void toggleQuality() { }
    /// Reads a file next to the movie (or below its folder); false when not allowed or absent.
    virtual bool readMovieFile(const std::string& /*url*/, std::string& /*out*/) { return false; }
    /// The full path of a file next to the movie (or below its folder); empty when not allowed.
    virtual std::string movieFilePath(const std::string& /*url*/) { return {}; }
    /// A request with its method and body (variables sent with a load, remoting
    /// calls); without a way out of the player only plain reads of files next
    /// to the movie are answered.
    virtual bool fetch(const NavigatorRequest& request, std::string& out) { return readMovieFile(request.url, out); }
    /// getBytesTotal of a clip: the size of the movie it shows, or of its sprite's
    /// data; -1 when it is not a clip. Everything of a movie is loaded at once.
    /// `asStored`: a movie's file as it came (compressed), as loaders count it.
    virtual double clipBytes(Avm1Object*, bool /*asStored*/) { return -1; }
    /// System.security.sandboxType of the movie a clip belongs to.
    virtual std::string sandboxType(Avm1Object* /*clip*/) { return "localWithFile"; }
    /// The host's way out of the player (file dialogs, transfers), or nullptr:
    /// then nothing a movie asks for leaves the player.
    virtual Navigator* navigator() { return nullptr; }
    /// Opens a socket to a peer (XMLSocket); nullptr when none may be opened.
    virtual std::unique_ptr<NavigatorSocket> connectSocket(const std::string& /*host*/, int /*port*/)
    {
        return nullptr;
    }
    /// A script's socket was opened: the host looks at it once a frame while it is open.
    virtual void socketOpened(Avm1Object* /*socket*/) { }
    /// Calls `fn` with `args` once the frame's scripts have run (finished loads of
    /// files next to the movie); calls made from there run in the same frame.
    virtual void callLater(const Avm1Value& /*fn*/, std::vector<Avm1Value> /*args*/) { }
    /// A NetStream was told to play: the host runs its clock with the movie's frames.
    virtual void netStreamStarted(Avm1Object* /*stream*/) { }
    /// A Video object shows a stream's pictures (nullptr: its own again).
    virtual void attachVideo(Avm1Object* /*video*/, std::shared_ptr<NetStreamPlayback> /*stream*/) { }
    /// The movie's scripts were stopped for good (too slow, too much memory).
    virtual void scriptsStopped(const std::string& /*why*/) { }
};

}  // namespace player
