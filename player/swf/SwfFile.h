#pragma once
// A whole SWF file in memory: signature check, zlib (CWS) or LZMA (ZWS)
// decompression within a size limit, the header fields and a tag iterator.

#include "player/render/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace player {

/// Tag codes the engine knows by name.
namespace tag {
enum : uint16_t {
    End = 0,
    ShowFrame = 1,
    DefineShape = 2,
    PlaceObject = 4,
    RemoveObject = 5,
    DefineBits = 6,
    DefineButton = 7,
    JPEGTables = 8,
    SetBackgroundColor = 9,
    DefineFont = 10,
    DefineText = 11,
    DoAction = 12,
    DefineFontInfo = 13,
    DefineSound = 14,
    StartSound = 15,
    DefineButtonSound = 17,
    SoundStreamHead = 18,
    SoundStreamBlock = 19,
    DefineBitsLossless = 20,
    DefineBitsJPEG2 = 21,
    DefineShape2 = 22,
    DefineButtonCxform = 23,
    Protect = 24,
    PlaceObject2 = 26,
    RemoveObject2 = 28,
    DefineShape3 = 32,
    DefineText2 = 33,
    DefineButton2 = 34,
    DefineBitsJPEG3 = 35,
    DefineBitsLossless2 = 36,
    DefineEditText = 37,
    DefineSprite = 39,
    FrameLabel = 43,
    SoundStreamHead2 = 45,
    DefineMorphShape = 46,
    DefineFont2 = 48,
    ExportAssets = 56,
    ImportAssets = 57,
    DoInitAction = 59,
    DefineVideoStream = 60,
    VideoFrame = 61,
    DefineFontInfo2 = 62,
    FileAttributes = 69,
    PlaceObject3 = 70,
    ImportAssets2 = 71,
    DoAbcPlain = 72,  // ABC bytes only (the first players' form)
    DefineFontAlignZones = 73,
    CSMTextSettings = 74,
    DefineFont3 = 75,
    SymbolClass = 76,
    Metadata = 77,
    DefineScalingGrid = 78,
    DoABC = 82,
    DefineShape4 = 83,
    DefineMorphShape2 = 84,
    DefineSceneAndFrameLabelData = 86,
    DefineBinaryData = 87,
    DefineFontName = 88,
    DefineBitsJPEG4 = 90,
};
}

/// One tag: its code and the byte range of its body inside the owning buffer.
struct TagRecord {
    uint16_t code = 0;
    const uint8_t* body = nullptr;
    size_t length = 0;
};

/// Limits that keep hostile files from using unbounded memory.
struct LoadLimits {
    size_t maxMovieBytes = 256u << 20;  // decompressed file size
};

class SwfFile {
public:
    /// Parses `bytes`; false (with error()) when the file is not a usable movie.
    bool open(const uint8_t* bytes, size_t size, const LoadLimits& limits = {});

    const std::string& error() const { return error_; }
    int version() const { return version_; }
    uint32_t declaredLength() const { return declaredLength_; }
    char compression() const { return signature_; }  // 'F', 'C' or 'Z'
    /// Stage rectangle in twips.
    const Rect& stage() const { return stage_; }
    double frameRate() const { return frameRate_; }
    int frameCount() const { return frameCount_; }
    /// The whole decompressed file (header included).
    const std::vector<uint8_t>& data() const { return data_; }
    /// Offset of the first tag.
    size_t tagsOffset() const { return tagsOffset_; }

    /// Splits a tag stream into records; stops at End, a truncated header or the end.
    /// `ended`, when given, tells whether an End tag closed the list.
    static std::vector<TagRecord> splitTags(const uint8_t* data, size_t size, bool* ended = nullptr);

private:
    std::vector<uint8_t> data_;
    std::string error_;
    int version_ = 0;
    uint32_t declaredLength_ = 0;
    char signature_ = 0;
    Rect stage_;
    double frameRate_ = 0;
    int frameCount_ = 0;
    size_t tagsOffset_ = 0;
};

}  // namespace player
