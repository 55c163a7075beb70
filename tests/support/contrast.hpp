// Contrast between two colours as the readability guidelines measure it:
// (L1 + 0.05) / (L2 + 0.05) of their relative luminances, 1 to 21.
#pragma once

#include <algorithm>
#include <cmath>

namespace pp::testing {

struct Rgb {
  double r, g, b;  // 0..1
};

inline double relativeLuminance(Rgb c) {
  const auto lin = [](double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

inline double contrastRatio(Rgb a, Rgb b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline Rgb fromBytes(int r, int g, int b) {
  return {r / 255.0, g / 255.0, b / 255.0};
}

}  // namespace pp::testing
