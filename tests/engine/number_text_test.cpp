// readNumber stands in for floating-point std::from_chars where the C++ library has none;
// here, where it has one, every answer is checked against it.

#include "engine/number_text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/settings.hpp"

namespace {

// What std::from_chars says about the whole text: nothing unless it read all of it.
template <class T>
bool fromCharsWhole(const std::string& text, T& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
}

std::uint32_t bitsOf(float f) {
  return std::bit_cast<std::uint32_t>(f);
}
std::uint64_t bitsOf(double d) {
  return std::bit_cast<std::uint64_t>(d);
}

template <class T>
void expectSameAsFromChars(const std::string& text) {
  T expected = 7, actual = 7;
  const bool wanted = fromCharsWhole(text, expected);
  const bool got = eng::readNumber(text, actual);
  ASSERT_EQ(got, wanted) << '"' << text << '"';
  if (!wanted) return;  // from_chars may have read a part; readNumber leaves `out` alone
  if (std::isnan(expected))
    EXPECT_TRUE(std::isnan(actual)) << text;
  else
    EXPECT_EQ(bitsOf(actual), bitsOf(expected)) << '"' << text << '"';
}

TEST(ReadNumber, AgreesWithFromCharsOnEveryShape) {
  const char* cases[] = {
      // plain, signed, point forms, exponents
      "0",
      "-0",
      "1",
      "12",
      "-3.25",
      "0.1",
      ".5",
      "5.",
      "-.5",
      "1e3",
      "1E-3",
      "2.5e+2",
      "007",
      "1e0010",
      // not numbers to from_chars, or not all of the text
      "",
      "-",
      ".",
      "-.",
      "+1",
      " 1",
      "1 ",
      "\t2",
      "1e",
      "1e+",
      "1e-",
      "e5",
      "1.2.3",
      "1,5",
      "0x10",
      "0x1p3",
      "1f",
      "--1",
      "1e5x",
      "abc",
      // words
      "inf",
      "-inf",
      "INF",
      "infinity",
      "-Infinity",
      "infinit",
      "nan",
      "NaN",
      "-nan",
      "nan()",
      "nan(123abc_)",
      "nan(1 2)",
      "nan(",
      "nanx",
      // range: overflow, underflow to zero, subnormal, largest and smallest
      "3.4028235e38",
      "3.5e38",
      "1e39",
      "-1e39",
      "1e-45",
      "1.4e-45",
      "1e-46",
      "1e-50",
      "1.17549435e-38",
      "1e-39",
      "1.7976931348623157e308",
      "1e309",
      "4.9e-324",
      "1e-400",
      // many digits: correctly rounded
      "0.1000000000000000055511151231257827",
      "3.14159265358979323846264338327950288",
      "16777217",
      "9007199254740993",
      "1.00000005960464477539062500001",
  };
  for (const char* text : cases) {
    expectSameAsFromChars<float>(text);
    expectSameAsFromChars<double>(text);
  }
}

TEST(ReadNumber, ShortestTextReadsBackExactly) {
  std::mt19937 random(20261224);
  for (int i = 0; i < 100000; ++i) {
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(f)) continue;
    const std::string text = eng::formatFloat(f);
    float back = 0;
    ASSERT_TRUE(eng::readNumber(text, back)) << text;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(f)) << text;
  }
  std::mt19937_64 random64(20261224);
  for (int i = 0; i < 100000; ++i) {
    const double d = std::bit_cast<double>(static_cast<std::uint64_t>(random64()));
    if (!std::isfinite(d)) continue;
    std::array<char, 40> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), d).ptr;
    const std::string text(buffer.data(), end);
    double back = 0;
    ASSERT_TRUE(eng::readNumber(text, back)) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(d)) << text;
    expectSameAsFromChars<float>(text);
  }
}

TEST(ReadNumber, LeavesTheTargetAloneOnFailure) {
  for (const char* text : {"", "x", "1e39", "+2", "1e-50"}) {
    float f = 42;
    EXPECT_FALSE(eng::readNumber(text, f)) << text;
    EXPECT_EQ(f, 42) << text;
  }
}

std::string toCharsText(float f) {
  std::array<char, 64> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), f).ptr;
  return std::string(buffer.data(), end);
}

TEST(ShortestText, WritesWhatToCharsWrites) {
  std::vector<float> values = {0.f,
                               -0.f,
                               1.f,
                               -1.f,
                               0.1f,
                               100.f,
                               1e5f,
                               123456.f,
                               1e10f,
                               1e-4f,
                               1e-5f,
                               0.001f,
                               1234.5f,
                               3.4028235e38f,
                               1.17549435e-38f,
                               1e-45f,
                               16777216.f,
                               0.3f,
                               2.5e-7f,
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  // Powers of two have an uneven neighbourhood (the gap below is half the gap above).
  for (int e = -149; e <= 127; ++e) values.push_back(std::ldexp(1.f, e));
  std::mt19937 random(1224);
  for (int i = 0; i < 100000; ++i)
    values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
  for (float f : values) ASSERT_EQ(eng::shortestText(f), toCharsText(f)) << bitsOf(f);
}

}  // namespace
