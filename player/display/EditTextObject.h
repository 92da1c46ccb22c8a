#pragma once
// A text field (DefineEditText or createTextField): its text is kept as runs of
// characters sharing one TextFormat ("\r" ends a paragraph, whose first character
// carries the paragraph's alignment, margins and leading). HTML text is parsed
// into runs and written back from them in the Flash Player's htmlText form.
// Layout wraps words, applies margins and alignment; embedded fonts draw the
// glyphs, other text uses the desktop's fonts; border and background are drawn
// as a generated shape.

#include "player/display/DisplayObject.h"
#include "player/display/EditTextCharacter.h"
#include "player/display/FontCharacter.h"
#include "player/display/Movie.h"
#include "player/display/TextFormat.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace player {

enum class TextControl : uint8_t;  // editing commands (ScriptHost.h)

class EditTextObject : public DisplayObject {
public:
    EditTextObject(Movie& movie, std::shared_ptr<const EditTextCharacter> def);

    void render(RenderContext& rc, const Matrix& m, const ColorTransform& cx) override;
    Rect localBounds() const override;

    /// Plain text (paragraphs separated by "\r").
    std::string text() const;
    /// Replaces the text with plain text in the new text format.
    void setText(const std::string& utf8);
    /// The text as HTML (html fields) or the plain text.
    std::string htmlText() const;
    /// Replaces the text with parsed HTML (plain text when the field is not an HTML field).
    void setHtmlText(const std::string& html);
    /// While set, HTML is read with a style sheet: the format of a selector
    /// ("p", ".name" for a class attribute) applies to its elements, and
    /// elements of other names take their styles too.
    std::function<std::optional<TextFormat>(const std::string& selector)> styles;
    bool isHtml() const { return html_; }
    void setHtml(bool on);
    /// The variable the field shows ("" for none); a path like "clip.name" or "/clip:name".
    const std::string& variableName() const { return variable_; }
    void setVariableName(const std::string& v)
    {
        variable_ = v;
        shownObjectVariable = false;
    }
    /// The field has shown the value of its variable from a plain object (which
    /// it does only once).
    bool shownObjectVariable = false;
    /// Puts back the text the field was defined with.
    void restoreInitialText();

    // Field properties a script may change.
    bool border = false, background = false;
    Rgba borderColor { 0, 0, 0, 255 }, backgroundColor { 255, 255, 255, 255 };
    bool wordWrap = false, multiline = false;
    enum class AutoSize : uint8_t { None, Left, Right, Center };
    AutoSize autoSize = AutoSize::None;
    // Settings scripts read back; drawing here does not depend on them.
    bool password = false, selectable = true, condenseWhite = false, embedFonts = false, mouseWheelEnabled = true;
    bool editable = false;  // type "input" rather than "dynamic"
    int maxChars = 0;  // 0: no limit
    std::optional<std::string> restrict;
    std::string antiAliasType = "normal", gridFitType = "pixel";
    double sharpness = 0, thickness = 0;
    int scroll = 1;  // first line shown, from 1
    int hscroll = 0;  // pixels

    /// Sets the box's own width (or height) to `pixels`; the field's scale stays.
    void setBoxSize(bool width, double pixels);

    /// Call after changing the properties above.
    void invalidateLayout()
    {
        dirty_ = true;
        movie_.invalidate();
    }

    /// The format new text gets (getNewTextFormat / setNewTextFormat).
    const TextFormat& newTextFormat() const { return newFormat_; }
    void setNewTextFormat(const TextFormat& f) { newFormat_.apply(f); }
    /// Length of the text in UTF-16 units, as scripts count.
    int length() const;
    /// The format shared by the characters begin..end (end exclusive); attributes
    /// that differ inside the range are unset, an empty range has none set.
    TextFormat textFormat(int begin, int end) const;
    /// Formats the characters begin..end with the attributes `f` sets; paragraph
    /// attributes apply to every paragraph the range touches.
    void setTextFormat(int begin, int end, const TextFormat& f);
    /// Replaces the characters begin..end with plain text in the new text format.
    void replaceText(int begin, int end, const std::string& utf8);
    /// Text colour of the whole field (textColor).
    uint32_t textColor() const;
    void setTextColor(uint32_t rgb);
    /// Size of the laid-out text in twips (textWidth, textHeight).
    double textWidthTwips() const;
    double textHeightTwips() const;
    /// Lines laid out, and the last line fully shown when `first` (from 1) is at the top.
    int lineCount() const;
    int bottomLine(int first) const;
    /// The highest first line scrolling can show (maxScrollV).
    int maxScroll() const;
    /// Where the field's position is in its own twips: the corner of its box
    /// (where autosize has put it); for a field made by a script, the corner's
    /// move by autosize only.
    void boxOrigin(double& x, double& y) const
    {
        relayout();
        x = layoutBounds_.xmin - (def_->madeByScript ? bounds_.xmin : 0);
        y = layoutBounds_.ymin - (def_->madeByScript ? bounds_.ymin : 0);
    }
    /// Ascent and descent of the first line, twips.
    void firstLineMetrics(double& ascent, double& descent) const;

    /// The selection: where it was started (anchor) and the caret, as
    /// character indexes; begin and end put them in order.
    int selectionBegin() const { return std::min(anchor_, caret_); }
    int selectionEnd() const { return std::max(anchor_, caret_); }
    int caretIndex() const { return caret_; }
    int selectionAnchor() const { return anchor_; }
    void setSelection(int anchor, int caret);
    /// The selection and caret moves of the arrow keys with shift (select) and
    /// of the keys to the start and end of the text.
    bool moveSelection(TextControl command);
    void selectAll() { setSelection(0, characterCount()); }
    std::string selectedText() const;
    /// Replaces the selection with plain text in the new text format; the caret
    /// ends after it.
    void replaceSelection(const std::string& utf8);
    /// Text a user types or pastes over the selection: characters the field's
    /// restrict setting refuses are dropped, line ends kept only by multiline
    /// fields, and the text cut to what maxChars leaves room for. False when
    /// nothing changed.
    bool insertTyped(const std::string& utf8);
    /// Deletes the selection, or the character before (or after) the caret.
    bool deleteBackward(bool after);
    /// Moves the caret by `delta` characters, collapsing any selection.
    void moveCaret(int delta);
    /// The character index nearest a point in the field (twips), where a click puts the caret.
    int characterIndexAt(double x, double y) const;
    /// Number of characters (code points) in the text.
    int characterCount() const;

    /// A laid-out line: its characters (offset, length, the paragraph end
    /// included) and its box in field twips (x and width of its text, the top
    /// of the line, ascent, descent and the paragraph's leading).
    struct LineMetrics {
        int offset, length;
        double x, width, top, ascent, descent, leading;
    };
    std::vector<LineMetrics> lineMetrics() const;
    /// The box of a character in field twips (its line's top and height); false
    /// for characters laid out nowhere (line ends, indexes outside the text).
    bool characterBox(int index, Rect& box) const;
    /// The line at a height in the field (twips), or -1 below or above the lines.
    int lineAtY(double y) const;
    /// The character under a point (twips), or -1 where there is none.
    int characterUnder(double x, double y) const;
    /// Characters sharing one format, in order: begin, end (exclusive), format.
    struct FormatRun {
        int begin, end;
        TextFormat format;
    };
    std::vector<FormatRun> formatRuns() const;
    /// Where the field's own coordinates start in its layout (twips): a field
    /// made by a script lays out from the corner of its box.
    double originX() const { return def_->madeByScript ? bounds_.xmin : 0; }
    double originY() const { return def_->madeByScript ? bounds_.ymin : 0; }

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
        double letterSpacing = 0;  // twips
        double leftMargin = 0, rightMargin = 0, indent = 0, leading = 0, blockIndent = 0;  // twips
        bool bullet = false;  // a list item: its lines stand in from the bullet
        bool underline = false;
    };
    struct Piece {
        std::u32string text;
        Format fmt;
        bool paragraphEnd = false;
    };
    /// Characters sharing one format.
    struct Run {
        std::u32string text;
        TextFormat format;
    };
    // Text conversions the parts of the field share.
    /// Characters of UTF-8 text, or of single bytes (`utf8` false: movies before Flash 6).
    static std::u32string decode(const std::string& s, bool utf8);
    static std::string encode(const std::u32string& s);
    static std::string lower(std::string s);
    /// A font name without the zeros some movies end it with.
    static std::string trimName(std::string n);
    /// Twips to the nearest whole pixel.
    static int whole(double twips);
    /// Whether two formats agree in everything a run's characters show.
    static bool sameChars(const TextFormat& a, const TextFormat& b);
    // Pieces of the HTML the field reads and writes.
    /// The value of an attribute in a tag's text ("font color='#ff0000' size=\"12\"").
    static std::string attribute(const std::string& tagText, const std::string& name);
    /// Appends text with the characters HTML reserves written as entities.
    static void escapeInto(std::string& out, const std::u32string& text);
    /// Opens a run's link and styles inside its FONT; `closing` gets what closes them.
    static void openStyles(std::string& out, const TextFormat& f, std::string& closing);

    void parse() const;
    void relayout() const;
    const FontCharacter* fontByName(const std::string& name, bool bold, bool italic) const;
    Format formatFor(const TextFormat& tf) const;
    void parseHtml(const std::string& html);
    void setPlain(const std::u32string& text, const TextFormat& f);
    /// Splits the runs so that a run starts at `pos`; returns that run's index.
    size_t splitAt(size_t pos);
    void mergeRuns();
    std::u32string allText() const;
    void changed();
    /// Border and background for a device pixel of `onePx` field twips.
    /// Border and background over `box` (twips), and the text's clip over the bounds.
    void buildFrame(double onePx, const Rect& box) const;

    std::shared_ptr<const EditTextCharacter> def_;
    std::string variable_;
    std::vector<Run> runs_;
    TextFormat newFormat_;
    bool html_ = false;
    Rect bounds_;
    mutable bool dirty_ = true;
    mutable std::vector<Piece> pieces_;
    mutable std::vector<PlacedGlyph> glyphs_;
    mutable std::vector<std::pair<double, double>> lines_;  // top and bottom of each line, twips
    mutable std::vector<double> baselines_;  // of each line, twips
    mutable double textWidth_ = 0, textHeight_ = 0;
    mutable std::shared_ptr<Shape> frame_;  // border and background
    mutable std::shared_ptr<Shape> clipShape_;
    mutable Rect layoutBounds_;
    mutable double frameScale_ = -1;
    mutable Rect frameBox_;
    mutable bool laidOut_ = false;
    struct CharBox {
        int index;
        double x, advance;
        size_t line;
        bool missing;  // an embedded font has no glyph for it
    };
    mutable std::vector<CharBox> charBoxes_;  // every laid-out character
    struct Underline {
        double x0, x1, baseline, descent;  // twips; the descent is the line's
        double size;  // of the underlined text, twips
        Rgba color;
        size_t line;
    };
    mutable std::vector<Underline> underlines_;  // of each underlined stretch of a line
    mutable std::shared_ptr<Shape> unitSquare_;  // drawn stretched over each underline
    struct LineInfo {
        int start;  // index of its first character
        double x, width, leading;  // twips
    };
    mutable std::vector<LineInfo> lineInfo_;  // of each line
    void renderUnderlines(RenderContext& rc, const Matrix& m, const ColorTransform& cx, double left, double up) const;
    void moveLinesInto(const Rect& b, const std::vector<std::pair<uint8_t, size_t>>& lineAligns) const;
    int anchor_ = 0, caret_ = 0;
};

}  // namespace player
