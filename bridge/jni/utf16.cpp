/*
 * Converts UTF-8 to UTF-16 in one pass from left to right. leadOf classifies the first byte,
 * decodeAt gathers the bytes that follow and reports how many it used, and appendUtf16 writes one
 * or two units. Even an ill-formed piece uses at least one byte, so the loop always moves on.
 */
#include "bridge/jni/utf16.hpp"

#include <cstddef>
#include <optional>

namespace pp {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// What a lead byte announces: the sequence length, its payload bits and the range the
// second byte must fall in (narrower than 80..BF where that excludes overlong forms,
// surrogates and values above U+10FFFF).
struct Lead {
  std::size_t length;
  char32_t bits;
  unsigned char secondMin;
  unsigned char secondMax;
};

// The tests for E0 and ED must stay ahead of the general E1..EF range, which also contains ED.
// Continuation bytes, C0, C1 and F5..FF match nothing and give none.
std::optional<Lead> leadOf(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return Lead{2, b & 0x1Fu, 0x80, 0xBF};
  if (b == 0xE0) return Lead{3, b & 0x0Fu, 0xA0, 0xBF};
  if (b == 0xED) return Lead{3, b & 0x0Fu, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return Lead{3, b & 0x0Fu, 0x80, 0xBF};
  if (b == 0xF0) return Lead{4, b & 0x07u, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return Lead{4, b & 0x07u, 0x80, 0xBF};
  if (b == 0xF4) return Lead{4, b & 0x07u, 0x80, 0x8F};
  return std::nullopt;
}

struct Decoded {
  std::optional<char32_t> codePoint;  // none: an ill-formed subsequence
  std::size_t consumed;
};

Decoded decodeAt(std::string_view in, std::size_t at) {
  const auto first = static_cast<unsigned char>(in[at]);
  if (first < 0x80) return {first, 1};
  const std::optional<Lead> lead = leadOf(first);
  if (!lead) return {std::nullopt, 1};
  char32_t cp = lead->bits;
  unsigned char lo = lead->secondMin;
  unsigned char hi = lead->secondMax;
  std::size_t n = 1;
  for (; n < lead->length && at + n < in.size(); ++n) {
    const auto b = static_cast<unsigned char>(in[at + n]);
    // The offending byte is not consumed, so it is decoded afresh: E2 82 41 gives one U+FFFD and
    // then 'A'.
    if (b < lo || b > hi) break;
    cp = (cp << 6) | (b & 0x3Fu);
    lo = 0x80;
    hi = 0xBF;
  }
  if (n < lead->length) return {std::nullopt, n};
  return {cp, n};
}

void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
    return;
  }
  // U+1F600 has offset 0xF600, which splits into D83D and DE00.
  const char32_t offset = cp - 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input, since no sequence yields more units than it has bytes.
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const Decoded d = decodeAt(utf8, at);
    if (d.codePoint) {
      appendUtf16(out, *d.codePoint);
    } else {
      out.push_back(kReplacement);
    }
    at += d.consumed;
  }
  return out;
}

}  // namespace pp
