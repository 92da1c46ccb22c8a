#pragma once
// A small writer of SWF movies, used by the tests and by build steps that make
// the project's own movies. It writes exactly what it is told; nothing is checked.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace swfwriter {

using Bytes = std::vector<uint8_t>;

/// Writes bit fields most significant bit first, as SWF records are laid out.
class BitWriter {
public:
    void ub(uint32_t value, int bits);
    void sb(int32_t value, int bits);
    void align();
    void u8(uint8_t v);
    void u16(uint16_t v);
    void u32(uint32_t v);
    void bytes(const Bytes& b);
    void text(const std::string& s);  // NUL-terminated
    const Bytes& data();

    /// Bits needed to hold `v` as a signed / unsigned field.
    static int signedBits(int32_t v);
    static int unsignedBits(uint32_t v);

private:
    Bytes out_;
    uint8_t acc_ = 0;
    int used_ = 0;
};

struct Rect {
    int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;  // twips
};
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};
struct Matrix {
    double sx = 1, sy = 1, r0 = 0, r1 = 0;
    int32_t tx = 0, ty = 0;  // twips
    static Matrix translate(int32_t x, int32_t y) { Matrix m; m.tx = x; m.ty = y; return m; }
};
struct ColorTransform {
    int16_t rm = 256, gm = 256, bm = 256, am = 256;
    int16_t ra = 0, ga = 0, ba = 0, aa = 0;
};
struct GradientRecord {
    uint8_t ratio;
    Rgba color;
};

struct FillStyle {
    uint8_t type = 0x00;  // 0x00 solid, 0x10 linear, 0x12 radial, 0x13 focal, 0x40-0x43 bitmap
    Rgba color;
    Matrix matrix;
    std::vector<GradientRecord> gradient;
    uint8_t spread = 0, interpolation = 0;
    double focal = 0;
    uint16_t bitmapId = 0;

    static FillStyle solid(Rgba c);
    static FillStyle linear(const Matrix& m, std::vector<GradientRecord> g);
    static FillStyle radial(const Matrix& m, std::vector<GradientRecord> g);
    static FillStyle focalRadial(const Matrix& m, std::vector<GradientRecord> g, double focal);
    static FillStyle bitmap(uint16_t id, const Matrix& m, bool clipped, bool smoothed);
};

struct LineStyle {
    uint16_t width = 20;  // twips
    Rgba color;
    // Line style 2 fields (DefineShape4 only).
    uint8_t startCap = 0, endCap = 0, join = 0;
    uint16_t miterLimit = 3 << 8;
    bool noHScale = false, noVScale = false, pixelHinting = false, noClose = false;
    std::optional<FillStyle> fill;
};

/// Shape records in drawing order; coordinates are absolute twips.
class ShapeBuilder {
public:
    ShapeBuilder& moveTo(int32_t x, int32_t y);
    ShapeBuilder& lineTo(int32_t x, int32_t y);
    ShapeBuilder& curveTo(int32_t cx, int32_t cy, int32_t x, int32_t y);
    /// Style indices, 1-based into the current arrays; 0 clears.
    ShapeBuilder& fill0(uint32_t index);
    ShapeBuilder& fill1(uint32_t index);
    ShapeBuilder& line(uint32_t index);
    /// Starts a new style layer with new arrays.
    ShapeBuilder& newStyles(std::vector<FillStyle> fills, std::vector<LineStyle> lines);
    /// A closed axis-aligned rectangle, drawn clockwise, filled on its right with `fill`.
    ShapeBuilder& rect(const Rect& r, uint32_t fill, uint32_t line = 0);

    /// Encodes the records, the initial style arrays first (none for glyphs).
    Bytes encode(int shapeVersion, const std::vector<FillStyle>& fills, const std::vector<LineStyle>& lines,
        bool withStyles = true) const;

    struct Op {
        enum Kind { Move, Line, Curve, Fill0, Fill1, LineStyleSel, NewStyles } kind;
        int32_t a = 0, b = 0, c = 0, d = 0;
        std::vector<FillStyle> fills {};
        std::vector<LineStyle> lines {};
    };

private:
    std::vector<Op> ops_;
    int32_t penX_ = 0, penY_ = 0;
};

/// SOUNDINFO of StartSound and button sounds; absent fields are not written.
struct SoundInfo {
    bool stop = false, noMultiple = false;
    std::optional<uint32_t> inPoint, outPoint;  // 44.1 kHz samples
    std::optional<uint16_t> loops;
    struct Point {
        uint32_t pos44;
        uint16_t left, right;  // 0..32768
    };
    std::vector<Point> envelope;  // written when not empty
};
Bytes encodeSoundInfo(const SoundInfo& info);

void writeRect(BitWriter& w, const Rect& r);
void writeMatrix(BitWriter& w, const Matrix& m);
void writeCxform(BitWriter& w, const ColorTransform& c, bool withAlpha);
void writeFillStyles(BitWriter& w, const std::vector<FillStyle>& fills, int shapeVersion);
void writeLineStyles(BitWriter& w, const std::vector<LineStyle>& lines, int shapeVersion);

/// A list of tags: the body of a movie or of a sprite.
class TagList {
public:
    void tag(uint16_t code, const Bytes& body, bool forceLong = false);
    void showFrame();
    void end();
    void setBackground(Rgba c);
    void frameLabel(const std::string& name, bool anchor = false);
    void doAction(const Bytes& actions);  // End action appended when missing

    struct Place {
        uint16_t depth = 1;
        std::optional<uint16_t> character;
        std::optional<Matrix> matrix;
        std::optional<ColorTransform> cxform;
        std::optional<uint16_t> ratio;
        std::optional<std::string> name;
        std::optional<uint16_t> clipDepth;
        bool move = false;
    };
    void placeObject2(const Place& p);
    void placeObject(uint16_t character, uint16_t depth, const Matrix& m);
    void removeObject2(uint16_t depth);
    void removeObject(uint16_t character, uint16_t depth);
    /// StartSound of a DefineSound id.
    void startSound(uint16_t soundId, const SoundInfo& info = {});
    /// SoundStreamHead (or SoundStreamHead2): codec 0-11, rate code 0-3
    /// (5.5, 11, 22, 44 kHz); `latencySeek` is written for MP3 only.
    void soundStreamHead(uint8_t codec, uint8_t rateCode, bool is16Bit, bool stereo, uint16_t samplesPerBlock,
        int16_t latencySeek = 0, bool version2 = false);
    /// SoundStreamBlock with the body as given (MP3: sample count and seek first).
    void soundStreamBlock(const Bytes& body);
    /// VideoFrame of a DefineVideoStream id.
    void videoFrame(uint16_t streamId, uint16_t frameNumber, const Bytes& data);

    const Bytes& bytes() const { return out_; }
    uint16_t frames() const { return frames_; }

private:
    Bytes out_;
    uint16_t frames_ = 0;
};

enum class Compression { None, Zlib, Lzma };

/// One character of a button: the states it shows in (1 up, 2 over, 4 down,
/// 8 hit area), at a depth inside the button.
struct ButtonRecord {
    uint8_t states = 0;
    uint16_t character = 0;
    uint16_t depth = 1;
    Matrix matrix {};
};
/// One action list of a DefineButton2 and the transitions that run it, as the
/// tag stores them (low byte first: 0x0008 is a release over the button).
struct ButtonActions {
    uint16_t conditions = 0x0008;
    Bytes actions;  // End action appended when missing
};

/// A whole movie: header fields, a dictionary of ids and the main timeline.
class SwfWriter : public TagList {
public:
    SwfWriter(uint8_t version, Rect stage, double frameRate);

    uint16_t nextId() { return nextId_++; }

    /// DefineShape 1-4; returns the character id.
    uint16_t defineShape(int shapeVersion, const Rect& bounds, const std::vector<FillStyle>& fills,
        const std::vector<LineStyle>& lines, const ShapeBuilder& shape, bool nonZeroWinding = false);
    /// DefineBitsLossless2 from straight (not premultiplied) RGBA pixels.
    uint16_t defineBitsLossless2(int width, int height, const std::vector<Rgba>& pixels);
    /// DefineSound: codec 0-11, rate code 0-3, samples per channel and the coded
    /// bytes (MP3: the 16-bit seek-samples field first, as the tag stores it).
    uint16_t defineSound(uint8_t codec, uint8_t rateCode, bool is16Bit, bool stereo, uint32_t sampleCount,
        const Bytes& data);
    /// DefineVideoStream: frame count, size in pixels, deblocking (0-7), smoothing, codec id (2-6).
    uint16_t defineVideoStream(uint16_t frames, uint16_t width, uint16_t height, uint8_t deblocking, bool smoothing,
        uint8_t codec);
    /// DefineButton2 with its records and action lists.
    uint16_t defineButton2(const std::vector<ButtonRecord>& records, const std::vector<ButtonActions>& actions,
        bool menu = false);
    /// DefineButtonSound for a button id: four (sound id, info) pairs; id 0 means none.
    void defineButtonSound(uint16_t buttonId, const uint16_t soundIds[4], const SoundInfo infos[4]);
    /// DefineSprite holding `body` (its tags; End appended when missing).
    uint16_t defineSprite(const TagList& body);
    /// Any definition tag: a new character id followed by `bodyAfterId`.
    uint16_t defineTag(uint16_t code, const Bytes& bodyAfterId);

    /// The finished file. The frame count is the number of ShowFrame tags
    /// unless `frameCount` says otherwise.
    Bytes finish(Compression c = Compression::None, std::optional<uint16_t> frameCount = {}) const;

private:
    uint8_t version_;
    Rect stage_;
    double frameRate_;
    uint16_t nextId_ = 1;
};

// SWF 8 display extras (SwfWriterEffects.cpp): PlaceObject3 with filters and blend
// modes, FILTER records, DefineScalingGrid and DefineEditText.

/// One FILTER record; the fields a kind does not use are ignored.
struct Filter {
    enum Kind : uint8_t {
        DropShadow = 0,
        Blur = 1,
        Glow = 2,
        Bevel = 3,
        GradientGlow = 4,
        Convolution = 5,
        ColorMatrix = 6,
        GradientBevel = 7,
    };
    Kind kind = Blur;
    Rgba color { 0, 0, 0, 255 };  // shadow or glow colour; a bevel's shadow
    Rgba highlight { 255, 255, 255, 255 };  // a bevel's highlight
    double blurX = 4, blurY = 4, angle = 0.785398163, distance = 4, strength = 1;
    int passes = 1;
    bool inner = false, knockout = false, compositeSource = true, onTop = false;
    std::vector<GradientRecord> gradient;  // gradient glow and bevel
    uint8_t matrixX = 0, matrixY = 0;  // convolution
    float divisor = 1, bias = 0;
    std::vector<float> matrix;
    Rgba defaultColor { 0, 0, 0, 0 };
    bool clamp = true, preserveAlpha = true;
    std::vector<float> colorMatrix;  // 20 values
};
/// A FILTERLIST: the count, then the records.
Bytes encodeFilterList(const std::vector<Filter>& filters);

/// PlaceObject3: the PlaceObject2 fields and the SWF 8 extras.
struct Place3 {
    TagList::Place place;
    std::optional<Bytes> filters;  // as encodeFilterList makes it, or any bytes
    std::optional<uint8_t> blendMode;
    std::optional<bool> cacheAsBitmap;
    std::optional<Rgba> opaqueBackground;
};
void placeObject3(TagList& tags, const Place3& p);

/// DefineScalingGrid for a sprite or button id.
void defineScalingGrid(TagList& tags, uint16_t characterId, const Rect& grid);

/// DefineEditText fields; absent options are not written.
struct EditText {
    Rect bounds;
    bool wordWrap = false, multiline = false, password = false, readOnly = true, autoSize = false, noSelect = true,
         border = false, wasStatic = false, html = false, useOutlines = false;
    std::optional<uint16_t> fontId;  // with fontHeight
    uint16_t fontHeight = 240;       // twips
    std::optional<Rgba> color;
    std::optional<uint16_t> maxLength;
    std::optional<uint8_t> align;  // with the margins, indent and leading below
    uint16_t leftMargin = 0, rightMargin = 0, indent = 0;
    int16_t leading = 0;
    std::string variableName;
    std::optional<std::string> initialText;
};
/// Writes DefineEditText; returns its id.
uint16_t defineEditText(SwfWriter& swf, const EditText& e);
/// DefineFont3 with no glyphs: a device font by name.
uint16_t defineDeviceFont(SwfWriter& swf, const std::string& name, bool bold = false, bool italic = false);

/// Writes `data` to `path`; returns false on failure.
bool writeFile(const std::string& path, const Bytes& data);

}  // namespace swfwriter
