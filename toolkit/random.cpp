#include "toolkit/random.hpp"

namespace pp {

namespace {
std::mt19937& platformSource() {
  static std::mt19937 source{std::random_device{}()};
  return source;
}
}  // namespace

std::uint32_t platformRandom() {
  return static_cast<std::uint32_t>(platformSource()());
}

void seedPlatformRandom(std::uint32_t seed) {
  platformSource().seed(seed);
}

double randomUnit() {
  return static_cast<double>(platformRandom()) / 4294967296.0;
}

std::mt19937& shuffleGenerator() {
  static std::mt19937 generator;  // default seed 5489
  return generator;
}

void resetShuffleGenerator() {
  shuffleGenerator().seed(std::mt19937::default_seed);
}

std::uint32_t uniformBelow(std::mt19937& gen, std::uint32_t bound) {
  if (bound <= 1) return 0;
  // Reject the top partial bucket so every value is equally likely.
  const std::uint32_t limit = static_cast<std::uint32_t>(0x100000000ull / bound * bound - 1);
  std::uint32_t v = 0;
  do {
    v = static_cast<std::uint32_t>(gen());
  } while (v > limit);
  return v % bound;
}

}  // namespace pp
