#pragma once
// A 32-bit pixel's four bytes spread over the 16-bit lanes of a 64-bit word, so that the
// software samplers weigh all four channels with one multiplication (no lane carries into
// the next while each product stays under 16 bits), and gathered back.

#include <cstdint>

namespace eng::lanes {

constexpr std::uint64_t kBytes16 = 0x00ff00ff00ff00ffull;  // a byte in each 16-bit lane
constexpr std::uint64_t kHalves = 0x0000ffff0000ffffull;   // the even 16-bit lanes

inline std::uint64_t spread(std::uint32_t pixel) {
  std::uint64_t x = pixel;
  x = (x | (x << 16)) & kHalves;
  return (x | (x << 8)) & kBytes16;
}

// The low byte of each 16-bit lane, packed back into a pixel.
inline std::uint32_t gather(std::uint64_t lanes) {
  lanes = (lanes | (lanes >> 8)) & kHalves;
  return static_cast<std::uint32_t>(lanes | (lanes >> 16));
}

}  // namespace eng::lanes
