#include "engine/number_text.hpp"

#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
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

// The significant digits (no point) and the decimal exponent of the first digit.
struct Digits {
  std::string digits;
  int exponent = 0;
};

bool readsBackAs(const Digits& d, float value) {
  std::string text(1, d.digits[0]);
  text.append(".").append(d.digits, 1).append("e").append(std::to_string(d.exponent));
  return std::strtof(text.c_str(), nullptr) == value;
}

// `d` with its last digit moved by `step` (±1); nothing when that changes the digit count.
std::optional<Digits> nextTo(const Digits& d, int step) {
  Digits n = d;
  int i = static_cast<int>(n.digits.size()) - 1;
  for (; i >= 0; --i) {
    char& c = n.digits[static_cast<std::size_t>(i)];
    if (step > 0 && c == '9') {
      c = '0';
    } else if (step < 0 && c == '0') {
      c = '9';
    } else {
      c = static_cast<char>(c + step);
      break;
    }
  }
  if (i < 0 || n.digits[0] == '0') return std::nullopt;
  return n;
}

// The fewest significant digits that read back exactly, and of those the closest to the
// value. Rounding to a digit fewer than the fewest that work can never work, so the
// search goes up from one digit; at each count the correctly rounded digits are the
// closest, and where they miss, a neighbour can still hit on the wide side of a power of
// two (there the gap below is half the gap above).
Digits shortestDigits(float positive) {
  Digits d;
  for (int decimals = 0; decimals <= 9; ++decimals) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.*e", decimals, static_cast<double>(positive));
    d = Digits{};
    const char* c = text.data();
    for (; *c != 'e'; ++c)
      if (isDigit(*c)) d.digits.push_back(*c);
    d.exponent = std::atoi(c + 1);
    if (readsBackAs(d, positive)) return d;
    for (int step : {1, -1})
      if (const auto n = nextTo(d, step); n && readsBackAs(*n, positive)) return *n;
  }
  return d;
}

// Both forms are built by appending: GCC 12 warns falsely on some string concatenations.
std::string scientific(const Digits& d) {
  std::string text(1, d.digits[0]);
  if (d.digits.size() > 1) text.append(".").append(d.digits, 1);
  const int e = std::abs(d.exponent);
  text.append(d.exponent < 0 ? "e-" : "e+");
  if (e < 10) text.push_back('0');
  return text.append(std::to_string(e));
}

std::string fixed(const Digits& d) {
  const int count = static_cast<int>(d.digits.size());
  std::string text;
  if (d.exponent < 0)
    return text.append("0.")
        .append(static_cast<std::size_t>(-d.exponent - 1), '0')
        .append(d.digits);
  if (count <= d.exponent + 1)
    return text.append(d.digits).append(static_cast<std::size_t>(d.exponent + 1 - count), '0');
  const auto whole = static_cast<std::size_t>(d.exponent + 1);
  return text.append(d.digits, 0, whole).append(".").append(d.digits, whole);
}

}  // namespace

std::string shortestText(float value) {
  std::string text = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return text.append("nan");
  if (std::isinf(value)) return text.append("inf");
  if (value == 0) return text.append("0");
  const Digits d = shortestDigits(std::fabs(value));
  const std::string f = fixed(d), e = scientific(d);
  if (e.size() < f.size()) return text.append(e);
  // Fixed digits past the shortest ones are the value's own, not zeros: "134217728"
  // (such a value is a whole number).
  if (d.exponent + 1 > static_cast<int>(d.digits.size())) {
    std::array<char, 64> exact{};
    std::snprintf(exact.data(), exact.size(), "%.0f", static_cast<double>(std::fabs(value)));
    return text.append(exact.data());
  }
  return text.append(f);
}

bool readNumber(std::string_view text, float& out) {
  return readWith(text, out, [](const char* s, char** end) { return std::strtof(s, end); });
}

bool readNumber(std::string_view text, double& out) {
  return readWith(text, out, [](const char* s, char** end) { return std::strtod(s, end); });
}

}  // namespace eng
