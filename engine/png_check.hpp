#pragma once
// A picture file is read whole and its structure checked before any decoder sees it: a
// file cut short, damaged on disk or of another kind never reaches the PNG decoder, and
// what does reach it is bounded in size, so one picture costs at most
// kMaxPictureLoadBytes while it loads.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// A side longer than this is refused.
inline constexpr std::uint32_t kMaxPictureSide = 8192;
// So is a picture of more pixels than this (4096 x 4096; 64 MiB as RGBA).
inline constexpr std::uint64_t kMaxPicturePixels = 4096ull * 4096ull;
// And a file larger than this.
inline constexpr std::size_t kMaxPictureFileBytes = 32u << 20;
// What loading one picture may cost at its peak, whatever the file holds: while it is
// checked, the file and its checked copy (2 x 32 MiB); while it is decoded, that copy and
// the pixels; while the pixels are prepared, two copies of them as RGBA (2 x 64 MiB),
// the checked copy gone by then. The rest is room for the decoder's own buffers.
inline constexpr std::size_t kMaxPictureLoadBytes = 160u << 20;

struct CheckedPng {
  std::uint32_t width = 0, height = 0;
  // The file's header, palette, transparency, image data and end chunks, in order, under
  // the signature: everything the decoder needs for the pixels and nothing it could
  // spend work on besides (text, profiles and other ancillary chunks are left out).
  std::string bytes;
};

// The bytes of a well-formed PNG file: its signature, every chunk whole with a matching
// CRC, a header of legal values within the limits above, a palette where the colour type
// needs one, image data, and the end chunk. Nothing, with `problem` saying what is
// wrong, for anything else.
std::optional<CheckedPng> checkPng(std::string_view file, std::string& problem);

// checkPng on the file at `path`, read at most kMaxPictureFileBytes + 1 bytes.
std::optional<CheckedPng> readCheckedPng(const std::string& path, std::string& problem);

}  // namespace eng
