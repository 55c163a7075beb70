#pragma once
// Numbers to and from text the same way on every platform. Some C++ libraries (the
// WebAssembly one among them) have no floating-point std::from_chars or std::to_chars;
// these give the same results. Reading takes the same grammar: an optional '-', then digits with an
// optional point and exponent ("12", "-0.5", ".5", "1e-3"), or "inf", "infinity", "nan",
// "nan(chars)" in any case; no leading space, no '+', no hexadecimal. The value is correctly
// rounded, so the shortest text of a value (formatFloat) reads back to exactly that value.

#include <string>
#include <string_view>

namespace eng {

// True when the whole of `text` is one number in range for the type; `out` is set only
// then. Out of range: a value that overflows to infinity, or a non-zero one that
// underflows to zero (a subnormal result is in range).
bool readNumber(std::string_view text, float& out);
bool readNumber(std::string_view text, double& out);

// The text std::to_chars(value) writes: the fewest significant digits that read back to
// exactly `value`, in fixed or scientific form, whichever is shorter (fixed on a tie):
// "0.1", "100", "1e+10", "1e-05", "-0", "inf", "nan".
std::string shortestText(float value);

}  // namespace eng
