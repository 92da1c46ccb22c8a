#pragma once
// A text field (DefineEditText) drawn with its embedded font: the text (plain
// or a small HTML subset) is laid out into lines with word wrap, margins and
// alignment; border and background are drawn as a generated shape.

#include "player/DisplayObject.h"
#include "player/EditTextCharacter.h"
#include "player/FontCharacter.h"
#include "player/Movie.h"

namespace player {

class EditTextObject : public DisplayObject {
public:
    EditTextObject(Movie& movie, std::shared_ptr<const EditTextCharacter> def);

    void render(RenderContext& rc, const Matrix& m, const ColorTransform& cx) override;
    Rect localBounds() const override;

    /// Plain text (paragraphs separated by "\r").
    std::string text() const;
    void setText(const std::string& utf8);
    /// HTML text as set (html fields) or the plain text.
    std::string htmlText() const { return html_ ? source_ : text(); }
    void setHtmlText(const std::string& html);
    bool isHtml() const { return html_; }
    const std::string& variableName() const { return def_->variableName; }

    // Field properties a script may change.
    bool border = false, background = false;
    Rgba borderColor { 0, 0, 0, 255 }, backgroundColor { 255, 255, 255, 255 };
    Rgba textColor;
    bool wordWrap = false, multiline = false;
    /// Call after changing the properties above.
    void invalidateLayout()
    {
        dirty_ = true;
        movie_.invalidate();
    }

    /// One laid-out glyph, in field twips.
    struct PlacedGlyph {
        const FontCharacter* font;
        int glyph;
        double x, y, size;
        Rgba color;
    };
    /// The glyphs after layout (for tests and hit testing).
    const std::vector<PlacedGlyph>& layout() const;

private:
    struct Format {
        const FontCharacter* font = nullptr;
        std::string face;
        bool bold = false, italic = false;
        double size = 240;
        Rgba color;
        uint8_t align = 0;
    };
    struct Piece {
        std::u32string text;
        Format fmt;
        bool paragraphEnd = false;
    };
    void parse() const;
    void relayout() const;
    const FontCharacter* fontByName(const std::string& name, bool bold, bool italic) const;
    /// Border and background for a device pixel of `onePx` field twips.
    void buildFrame(double onePx) const;

    std::shared_ptr<const EditTextCharacter> def_;
    std::string source_;
    bool html_ = false;
    Rect bounds_;
    mutable bool dirty_ = true;
    mutable std::vector<Piece> pieces_;
    mutable std::vector<PlacedGlyph> glyphs_;
    mutable std::shared_ptr<Shape> frame_;  // border and background
    mutable std::shared_ptr<Shape> clipShape_;
    mutable Rect layoutBounds_;
    mutable double frameScale_ = -1;
    mutable bool laidOut_ = false;
};

}  // namespace player
