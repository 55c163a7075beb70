#pragma once
// Reading decimal numbers from text the same way on every platform. Some C++ libraries
// (the WebAssembly one among them) have no floating-point std::from_chars; this reads the
// same grammar with the same results: an optional '-', then digits with an optional point
// and exponent ("12", "-0.5", ".5", "1e-3"), or "inf", "infinity", "nan", "nan(chars)" in
// any case; no leading space, no '+', no hexadecimal. The value is correctly rounded, so
// the shortest text of a value (formatFloat) reads back to exactly that value.

#include <string_view>

namespace eng {

// True when the whole of `text` is one number in range for the type; `out` is set only
// then. Out of range: a value that overflows to infinity, or a non-zero one that
// underflows to zero (a subnormal result is in range).
bool readNumber(std::string_view text, float& out);
bool readNumber(std::string_view text, double& out);

}  // namespace eng
