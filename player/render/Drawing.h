#pragma once
// What a script drew into a clip with the drawing methods (lineStyle,
// beginFill, moveTo, lineTo, curveTo, endFill, clear), kept as a shape in the
// two-fill-style edge model. Every fill starts a new layer so that later fills
// and lines paint over earlier ones; an open fill is closed back to where its
// outline began.

#include "player/render/BitmapSurface.h"
#include "player/render/Shape.h"

#include <memory>
#include <optional>

namespace player {

/// Most edges one clip's drawing keeps; a script drawing more draws nothing further.
constexpr size_t kMaxDrawingEdges = 1000000;

class Drawing {
public:
    /// Forgets everything drawn and the line style.
    void clear();
    /// The line style for the edges that follow; nullopt draws no lines.
    void lineStyle(const std::optional<LineStyle>& style);
    /// The line style in use (nullopt: no lines).
    const std::optional<LineStyle>& currentLineStyle() const { return line_; }
    /// Starts a fill (closing one that is open) at the pen position.
    void beginFill(const FillStyle& fill);
    /// Closes the open fill, if any.
    void endFill();
    /// Pen moves, all in twips.
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double cx, double cy, double x, double y);
    /// Where the pen is (twips).
    double penX() const { return penX_; }
    double penY() const { return penY_; }

    /// The script-made bitmap that bitmap fills show (beginBitmapFill); one per drawing.
    void setFillBitmap(std::shared_ptr<BitmapSurface> surface) { fillBitmap_ = std::move(surface); }
    /// Its current picture, or nullptr.
    std::shared_ptr<const Bitmap> fillPicture() const { return fillBitmap_ ? fillBitmap_->picture() : nullptr; }

    bool empty() const { return shape_.edges.empty(); }
    /// Bounds in twips, strokes included (empty when nothing is drawn).
    Rect bounds() const { return shape()->bounds; }
    /// The drawing as a shape; a new object after every change, so caches
    /// keyed by shape never mix two states of a drawing.
    std::shared_ptr<const Shape> shape() const;

private:
    void addEdge(double cx, double cy, double x, double y, bool curve, bool withLine);
    void closeFill();
    void startLayer();
    uint16_t lineIndex();

    Shape shape_;
    mutable std::shared_ptr<const Shape> snapshot_;
    std::optional<LineStyle> line_;
    bool lineAdded_ = false;     // line_ is in the current layer as lineIndex_
    uint16_t lineIndex_ = 0;
    bool filling_ = false;
    double penX_ = 0, penY_ = 0;
    double startX_ = 0, startY_ = 0;  // where the open fill's outline began
    bool runStart_ = true;
    bool haveBounds_ = false;
    std::shared_ptr<BitmapSurface> fillBitmap_;
};

}  // namespace player
