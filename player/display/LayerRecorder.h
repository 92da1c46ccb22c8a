#pragma once
// Records a display object into the draw list, inside a layer bracket when it
// has a blend mode, filters or a cached bitmap; otherwise exactly as before,
// with its colour transform folded into its paints.

#include "player/display/DisplayObject.h"

namespace player {

class LayerRecorder {
public:
    /// True when the object draws through an offscreen layer.
    static bool needsLayer(const DisplayObject& obj)
    {
        return obj.blendMode > 1 || !obj.filters.empty() || obj.cacheAsBitmap;
    }
    /// Records `obj` with `m` (object → device) under its parents' colour transform.
    static void render(RenderContext& rc, DisplayObject& obj, const Matrix& m, const ColorTransform& parentCx)
    {
        if (!rc.maskMode && (obj.maskSerial || obj.maskOfSerial)) {
            renderMasked(rc, obj, m, parentCx);
            return;
        }
        renderPlain(rc, obj, m, parentCx);
    }

private:
    static void renderPlain(RenderContext& rc, DisplayObject& obj, const Matrix& m, const ColorTransform& parentCx)
    {
        if (obj.scrollRect) {
            renderScrolled(rc, obj, m, parentCx);
            return;
        }
        renderShown(rc, obj, m, parentCx);
    }
    static void renderShown(RenderContext& rc, DisplayObject& obj, const Matrix& m, const ColorTransform& parentCx)
    {
        if (rc.maskMode || !needsLayer(obj)) {
            if (!rc.maskMode)
                drawBackground(rc, obj, m, parentCx * obj.cxform);
            obj.render(rc, m, parentCx * obj.cxform);
            return;
        }
        renderLayered(rc, obj, m, parentCx);
    }
    /// An object with a mask set by a script (or such a mask, which does not draw).
    static void renderMasked(RenderContext& rc, DisplayObject& obj, const Matrix& m, const ColorTransform& parentCx);
    /// An object with a scroll rectangle: its content moved by the corner and cut to the size.
    static void renderScrolled(RenderContext& rc, DisplayObject& obj, const Matrix& m, const ColorTransform& parentCx);
    /// An opaque background fills the object's bounds under its content.
    static void drawBackground(RenderContext& rc, const DisplayObject& obj, const Matrix& m, const ColorTransform& cx);
    static void renderLayered(RenderContext& rc, DisplayObject& obj, const Matrix& m, const ColorTransform& parentCx);
};

}  // namespace player
