#include "engine/number_text.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace eng {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool equalsNoCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
  return true;
}

// Digits with an optional point (at least one digit), then an optional complete exponent.
bool isDecimal(std::string_view t) {
  std::size_t i = 0, digits = 0;
  while (i < t.size() && isDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && isDigit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t first = i;
    while (i < t.size() && isDigit(t[i])) ++i;
    if (i == first) return false;
  }
  return i == t.size();
}

bool isNan(std::string_view t) {
  if (equalsNoCase(t, "nan")) return true;
  if (t.size() < 5 || !equalsNoCase(t.substr(0, 4), "nan(") || t.back() != ')') return false;
  for (char c : t.substr(4, t.size() - 5))
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// The grammar above, checked before strtod sees the text: strtod alone would also take
// leading space, '+' and hexadecimal.
bool isNumberText(std::string_view t) {
  if (t.starts_with('-')) t.remove_prefix(1);
  return isDecimal(t) || equalsNoCase(t, "inf") || equalsNoCase(t, "infinity") || isNan(t);
}

template <class T, class Convert>
bool readWith(std::string_view text, T& out, Convert convert) {
  if (!isNumberText(text)) return false;
  const std::string copy(text);  // strtod needs the terminating zero
  char* end = nullptr;
  errno = 0;
  const T value = convert(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return false;
  // ERANGE also comes with an inexact subnormal result, which is in range.
  if (errno == ERANGE && (std::isinf(value) || value == 0)) return false;
  out = value;
  return true;
}

}  // namespace

bool readNumber(std::string_view text, float& out) {
  return readWith(text, out, [](const char* s, char** end) { return std::strtof(s, end); });
}

bool readNumber(std::string_view text, double& out) {
  return readWith(text, out, [](const char* s, char** end) { return std::strtod(s, end); });
}

}  // namespace eng
