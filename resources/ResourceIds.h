#pragma once
// Types and ids of the files the program carries inside itself.

#include <cstdint>

namespace resources {

/// Resource types. A type given by name is its text; a numbered type is "#"
/// followed by its number, as the resource functions of Windows spell it.
inline constexpr char kTypeExe[] = "EXE";
inline constexpr char kTypePreviewSwf[] = "PREVIEW_SWF";
inline constexpr char kTypeHtml[] = "#23"; // the numbered HTML type
inline constexpr char kTypeGroupIcon[] = "#14"; // an ordinary icon

inline constexpr std::uint16_t kProjectorId = 169; // "EXE": the stand-alone player program
inline constexpr std::uint16_t kInstallerHostId = 170; // "EXE": the installer host program
inline constexpr std::uint16_t kAutorunIconId = 174; // "EXE": default autorun icon, one 32 x 32 image
inline constexpr std::uint16_t kPreviewPictureId
    = 176; // "EXE": default preview picture, progressive JPEG 136 x 108
inline constexpr std::uint16_t kPreviewMovieId = 131; // "PREVIEW_SWF": the movie the viewer opens with
inline constexpr std::uint16_t kPageTemplateId = 157; // HTML: web page template
inline constexpr std::uint16_t kAutorunTemplateId = 172; // HTML: autorun file template
inline constexpr std::uint16_t kDemoPageId = 206; // HTML: demo page
inline constexpr std::uint16_t kDefaultIconId = 171; // icon shown as the autorun dialog's default icon

} // namespace resources
