#pragma once
// An object on a display list: one placed instance of a character with its own
// transform, colour transform and placement data. Movie clips, buttons, shapes,
// texts and edit texts derive from it. The property accessors are the ones a
// script engine drives (_x, _y, _xscale, _yscale, _rotation, _alpha, _visible,
// _name).

#include "player/display/Character.h"
#include "player/render/DrawList.h"
#include "player/render/Geometry.h"
#include "player/swf/Timeline.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace player {

class Movie;
class MovieClip;

/// What a display object needs while recording a frame.
struct RenderContext {
    DrawList* list = nullptr;
    Rect clip;                // device pixels; objects wholly outside are skipped
    double stageScale = 1;    // device pixels per stage pixel
    bool maskMode = false;    // recording a mask's geometry
};

class DisplayObject {
public:
    enum class Type { Shape, Morph, Sprite, Button, Text, EditText, Bitmap, Video };
    DisplayObject(Type t, Movie& movie);
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    Type type() const { return type_; }
    Movie& movie() const { return movie_; }

    /// Records the object into the draw list with `m` (object → device) and `cx`.
    virtual void render(RenderContext& rc, const Matrix& m, const ColorTransform& cx) = 0;
    /// Bounds in the object's own twips.
    virtual Rect localBounds() const = 0;
    /// True when the point (own twips) lies on the object's painted geometry.
    virtual bool hitTest(double x, double y) const;
    /// Advances one frame (clips and buttons with animated states).
    virtual void tick() { }
    /// Ratio of a morph or the instance key of a sprite.
    virtual void setRatio(uint16_t r) { ratio = r; }

    // Placement state ---------------------------------------------------------
    DisplayObject* parent = nullptr;  // a clip, or a button for its state objects
    /// The clip holding this object (the parent, or the clip of a parent button).
    MovieClip* parentClip() const;
    int depth = 0;  // timeline depths as in the file; script-made objects at 16384 and up
    uint16_t characterId = 0;
    std::shared_ptr<const Character> character;
    Matrix matrix;
    ColorTransform cxform;
    uint16_t ratio = 0;
    bool hasRatio = false;
    std::string name;
    bool generatedName = false;  // AS3: a number the player gave, not a placed name
    int clipDepth = 0;  // > 0: this object masks depths depth+1 .. clipDepth
    std::vector<ClipAction> clipActions;
    uint8_t blendMode = 0;
    std::vector<uint8_t> filters;  // raw FILTERLIST bytes
    bool cacheAsBitmap = false;
    bool visible = true;
    std::optional<Rgba> opaqueBackground;
    /// The part of the object shown (pixels, in its own space): its content moves
    /// by the corner and is cut to the size.
    std::optional<Rect> scrollRect;
    /// A clip a script made this object's mask, and on such a mask the object it
    /// masks (creation numbers; 0: none). A mask like that does not draw itself.
    uint64_t maskSerial = 0;
    uint64_t maskOfSerial = 0;
    /// The object's bounds as shown: its scroll rectangle when it has one.
    Rect shownBounds() const
    {
        if (!scrollRect)
            return localBounds();
        return { 0, 0, (scrollRect->xmax - scrollRect->xmin) * 20, (scrollRect->ymax - scrollRect->ymin) * 20 };
    }
    /// The box around the shown object seen through `m` (own twips to another
    /// space). Containers map each piece of their content on its own, as the
    /// Flash Player measures clips, not the box around their box.
    virtual Rect shownBoundsIn(const Matrix& m) const { return m.mapRect(shownBounds()); }
    std::string className;
    /// Once a script sets the transform, the timeline no longer moves the object.
    bool scriptTransformed = false;
    /// Created by a script (attachMovie, createEmptyMovieClip, duplicateMovieClip).
    bool scriptCreated = false;
    /// A timeline object a script moved with swapDepths: it counts as the
    /// script's (scriptCreated) while it stands at a script depth (0 and up).
    bool depthSwapped = false;
    /// The timeline tick on which the object was placed (new clips skip that tick's advance).
    uint64_t bornTick = 0;
    /// Creation number within the movie: clips run their frames newest first.
    uint64_t serial = 0;
    /// The script engine's object for this one (an ActionScript 3 DisplayObject), or nullptr.
    void* scriptObject = nullptr;

    /// Sets the matrix from the timeline (forgets the scale and rotation a script set).
    void setTimelineMatrix(const Matrix& m)
    {
        matrix = m;
        xscale_.reset();
        yscale_.reset();
        rotation_.reset();
    }

    // Script-facing properties (pixels, percent, degrees) -------------------------
    double x() const { return matrix.tx / 20.0; }
    double y() const { return matrix.ty / 20.0; }
    void setX(double px);
    void setY(double px);
    double xScale() const;
    double yScale() const;
    double rotation() const;
    void setXScale(double percent);
    void setYScale(double percent);
    void setRotation(double degrees);
    double alpha() const { return cxform.am / 2.56; }
    void setAlpha(double percent);
    /// Full path such as "_level0.clip.inner".
    std::string path() const;
    /// Matrix from own twips to the stage (root) twips.
    Matrix worldMatrix() const;

protected:
    Movie& movie_;

private:
    const Type type_;
    // Scale and rotation as last set, so repeated edits do not drift.
    mutable std::optional<double> xscale_, yscale_, rotation_;
};

}  // namespace player
