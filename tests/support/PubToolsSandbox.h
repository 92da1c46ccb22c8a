#pragma once
// Surroundings of the publishing tools' tests: a private folder that every
// place the tools write to points into, small movies made by the project's
// SWF writer, and the reading of a package the tools wrote.

#include "publish/ByteSource.h"
#include "publish/FileByteSource.h"
#include "publish/InstallParamsReader.h"
#include "publish/SfxPackageReader.h"
#include "tests/support/PublishTestFiles.h"
#include "tools/SwfWriter.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace pubtools {

using publishtest::Bytes;

/// A TempFolder that also points the desktop's configuration and data
/// folders into itself, and knows the tools' places in it.
class Sandbox : public publishtest::TempFolder {
public:
    Sandbox()
    {
        ::setenv("XDG_CONFIG_HOME", path("home/.config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", path("home/.local/share").c_str(), 1);
        std::filesystem::create_directories(path("films"));
    }
    /// The Windows directory stand-in (KELVANE_SYSTEM_DIR).
    std::string system() const { return path("home/system"); }
    /// Names in the temporary folder.
    std::vector<std::string> TempNames() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(tmp()))
            names.push_back(e.path().filename().string());
        return names;
    }
};

inline std::string ReadText(const std::string& path)
{
    const Bytes b = publishtest::ReadBytes(path);
    return std::string(b.begin(), b.end());
}

/// A one-frame movie of `width` x `height` pixels: a background colour and a
/// filled rectangle in the middle third.
inline Bytes StageMovie(int width, int height, swfwriter::Rgba background = { 40, 90, 200, 255 },
    swfwriter::Rgba box = { 250, 200, 30, 255 }, int frames = 1)
{
    swfwriter::SwfWriter movie(6, swfwriter::Rect { 0, width * 20, 0, height * 20 }, 12);
    movie.setBackground(background);
    const swfwriter::Rect r { width * 20 / 3, width * 40 / 3, height * 20 / 3, height * 40 / 3 };
    swfwriter::ShapeBuilder shape;
    shape.rect(r, 1);
    const std::uint16_t id = movie.defineShape(1, r, { swfwriter::FillStyle::solid(box) }, {}, shape);
    swfwriter::TagList::Place place;
    place.depth = 1;
    place.character = id;
    place.matrix = swfwriter::Matrix {};
    movie.placeObject2(place);
    for (int i = 0; i < frames; ++i)
        movie.showFrame();
    movie.end();
    return movie.finish();
}

/// The same kind of movie, compressed: zlib ("CWS") or LZMA ("ZWS").
inline Bytes PackedStageMovie(int width, int height, swfwriter::Compression compression)
{
    swfwriter::SwfWriter movie(10, swfwriter::Rect { 0, width * 20, 0, height * 20 }, 24);
    movie.setBackground({ 10, 120, 60, 255 });
    movie.showFrame();
    movie.end();
    return movie.finish(compression);
}

/// A package's table and settings, read as the installer host reads them.
struct PackageView {
    publish::SfxPackageContents contents;
    publish::InstallSettings settings;
    Bytes bytes;

    explicit PackageView(const std::string& path)
        : bytes(publishtest::ReadBytes(path))
    {
        publish::MemoryByteSource source(bytes);
        contents = publish::ReadSfxPackage(source);
        if (contents.ok && contents.files.size() > 1) {
            const auto& f = contents.files[1];
            settings = publish::ReadInstallSettings(
                std::string_view(reinterpret_cast<const char*>(bytes.data()) + f.offset, f.size));
        }
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& f : contents.files)
            names.push_back(f.name);
        return names;
    }
    Bytes Body(std::size_t i) const
    {
        const auto& f = contents.files.at(i);
        return Bytes(bytes.begin() + f.offset, bytes.begin() + f.offset + f.size);
    }
    std::string Text(std::size_t i) const
    {
        const Bytes b = Body(i);
        return std::string(b.begin(), b.end());
    }
};

} // namespace pubtools
