#pragma once
// The two random sources: the platform's 32-bit source (unseeded in the product), and
// the one process-wide shuffle generator (MT19937 from its standard default seed) that
// every list shuffle in the app goes through.

#include <cstdint>
#include <random>
#include <vector>

namespace pp {

// A fresh uniform 32-bit value.
std::uint32_t platformRandom();
// Makes the platform source repeatable (the executable's --seed, tests).
void seedPlatformRandom(std::uint32_t seed);
// A fresh fraction in [0, 1): one platformRandom() value over 2^32.
double randomUnit();

std::mt19937& shuffleGenerator();
// Back to the default seed 5489 (tests only; the product never resets it).
void resetShuffleGenerator();

// A uniform value in [0, bound) from the shuffle generator, without modulo bias.
std::uint32_t uniformBelow(std::mt19937& gen, std::uint32_t bound);

// Swaps each position from the first to the second-to-last with a uniformly drawn
// position from itself to the end.
template <class T>
void shuffleList(std::vector<T>& list) {
  const std::size_t n = list.size();
  if (n < 2) return;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const std::size_t j = i + uniformBelow(shuffleGenerator(), static_cast<std::uint32_t>(n - i));
    std::swap(list[i], list[j]);
  }
}

}  // namespace pp
