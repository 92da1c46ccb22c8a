#pragma once
// Fixed values of the self-extracting package layout: the host program, the
// file bodies, one table record per file (offset, size, name bytes, name
// length), the file count and the end marker, numbers 32-bit little-endian.

#include <cstddef>
#include <cstdint>

namespace publish {

/// The last 10 bytes of every package.
inline constexpr char kSfxEndMarker[] = "!TOKA_SFX!";
inline constexpr std::size_t kSfxEndMarkerSize = sizeof kSfxEndMarker - 1;
/// Count and end marker.
inline constexpr std::size_t kSfxTrailerSize = 4 + kSfxEndMarkerSize;
/// Fixed part of a table record: offset, size and name length.
inline constexpr std::size_t kSfxRecordFixedSize = 12;
/// A package holds at most this many files.
inline constexpr int kSfxMaxFiles = 256;
/// Offsets and sizes are 32-bit, so no package may be longer than this.
inline constexpr std::uint64_t kSfxMaxPackageLength = 0xFFFFFFFFu;

} // namespace publish
