#include "engine/core/NumberFormat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/Format.h"

namespace velmar {
namespace {

struct Case {
  const char* format;
  FormatArg arg;
  const char* expected;
};

void RunTable(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(FormatValue(c.arg, c.format), c.expected) << "format: \"" << c.format << "\"";
    } catch (const FormatError& e) {
      ADD_FAILURE() << "format: \"" << c.format << "\" threw " << e.what();
    }
  }
}

TEST(NumberFormat, IntegerSpecifiers) {
  RunTable({
      {"D", 42, "42"},
      {"D5", -42, "-00042"},
      {"d2", 123, "123"},
      {"D3", 7.0, "007"},
      {"D", int64_t{INT64_MIN}, "-9223372036854775808"},
      {"X", 255, "FF"},
      {"x4", 255, "00ff"},
      {"X", -1, "FFFFFFFF"},
      {"X", int64_t{-1}, "FFFFFFFFFFFFFFFF"},
      {"X", int16_t{-2}, "FFFE"},
      {"X2", int8_t{-1}, "FF"},
      {"X", -1.0, "FFFFFFFF"},  // an integral double in the int32 range is an int32
      {"X", 0, "0"},
      {"X8", uint64_t{0xABCDEF}, "00ABCDEF"},
  });
}

TEST(NumberFormat, FixedAndNumberRoundTheExactValueHalvesToEven) {
  RunTable({
      {"F", 1234.5678, "1234.57"},
      {"F0", 2.5, "2"},
      {"F0", 3.5, "4"},
      {"F0", 0.5, "0"},
      {"F1", 0.25, "0.2"},
      {"F1", 0.35, "0.3"},  // 0.35 is really 0.34999…
      {"F2", 1.005, "1.00"},
      {"F3", 42, "42.000"},
      {"f2", -0.001, "-0.00"},
      {"F2", -1.5, "-1.50"},
      {"F0", 1e20, "100000000000000000000"},
      {"F", -0.0, "-0.00"},
      {"N", 1234567.891, "1,234,567.89"},
      {"N0", 1234, "1,234"},
      {"N1", -1234.56, "-1,234.6"},
      {"N", 123, "123.00"},
      {"n3", 0.0005, "0.001"},
      {"N0", 999999.5, "1,000,000"},
      {"N2", 0.0, "0.00"},
      {"F2", 9.999, "10.00"},
      {"N0", 999.9, "1,000"},
  });
}

TEST(NumberFormat, ExponentGeneralPercentAndRoundTrip) {
  RunTable({
      {"E", 1234.5678, "1.234568E+003"},
      {"e2", 0.000123456, "1.23e-004"},
      {"E0", 12345, "1E+004"},
      {"E", 0.0, "0.000000E+000"},
      {"E3", -12345, "-1.235E+004"},  // integer digits round halves up
      {"E1", 1e300, "1.0E+300"},
      {"E2", 9.999, "1.00E+001"},
      {"E1", int64_t{99999}, "1.0E+005"},
      {"G", 1234.5, "1234.5"},
      {"G3", 1234.5, "1.23E+03"},
      {"G5", 0.000012345, "1.2345E-05"},
      {"g4", 0.0001234, "0.0001234"},
      {"g2", 1.5e-10, "1.5e-10"},
      {"G2", 155, "1.6E+02"},
      {"G3", 100.0, "100"},
      {"G2", 100.0, "1E+02"},
      {"G", 1e15, "1E+15"},
      {"G", int64_t{1000000000000000000}, "1000000000000000000"},
      {"G17", 0.1, "0.10000000000000001"},
      {"P", 0.125, "12.50 %"},
      {"P0", 0.5, "50 %"},
      {"P1", -0.0123, "-1.2 %"},
      {"P", 12.3456, "1,234.56 %"},
      {"P", 1, "100.00 %"},
      {"R", 0.1, "0.1"},
      {"r", 1e-7, "1e-07"},  // like "g": the case of the letter picks the exponent letter
      {"R", 42, "42"},
  });
}

TEST(NumberFormat, CustomFormats) {
  RunTable({
      {"0.00", 3.14159, "3.14"},
      {"0.#", 2.0, "2"},
      {"0.#", 2.25, "2.3"},  // custom formats round halves away from zero
      {"0.#", 12.345, "12.3"},
      {"0.00", 1.005, "1.01"},  // … on the 15 significant digits a custom format sees
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", 0.5, "0.50"},
      {"00", 5, "05"},
      {"00", 123, "123"},
      {"0,000", 5, "0,005"},
      {"#", 0, ""},
      {"#.##", 0.5, ".5"},
      {"0.##", 1.1, "1.1"},
      {"0.00", 0.1 + 0.2, "0.30"},
      {"0.################", 0.1 + 0.2, "0.3"},
      {"0.0##", 0.05, "0.05"},
      {"0%", 0.25, "25%"},
      {"0.0\u2030", 0.01234, "12.3\u2030"},
      {"#,#", 1234567, "1,234,567"},
      {"0,,", 1234567890, "1235"},
      {"#,##0,", 1234567, "1,235"},
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.0e0", 0.000123, "1.2e-4"},
      {"0.###E-000", 12345, "1.235E004"},
      {"00.0E+0", 0.0, "00.0E+0"},
      {"0.0E+0", 9.96, "1.0E+1"},
      {"0.00", 9.999, "10.00"},
      {"#", 0.6, "1"},
      {"'#'0", 5, "#5"},
      {"\\#0\\%", 5, "#5%"},
      {"\"x=\"0.0", 2, "x=2.0"},
      {"0;(0);zero", -5, "(5)"},
      {"0;(0);zero", 0, "zero"},
      {"0;(0);zero", 5, "5"},
      {"0.0;(0.0)", -0.04, "0.0"},  // rounds to zero: the first section, no sign
      {"0.0", -0.04, "0.0"},
      {"0.0", -1.25, "-1.3"},
      {"0;;zero", -7, "-7"},  // an empty section falls back to the first one
      {"(###) ###-####", int64_t{8005551212}, "(800) 555-1212"},
      {"abc", 5, "abc"},
      {"0.00", 123456789012345678.0, "123456789012346000.00"},
      {"0.00", std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {"F2", std::numeric_limits<double>::infinity(), "Infinity"},
      {"#", -std::numeric_limits<double>::infinity(), "-Infinity"},
  });
}

TEST(NumberToText, ShortestTextInDotNetLayout) {
  struct Pair {
    double v;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {3.0, "3"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {123.456, "123.456"},
      {100.0, "100"},
      {1e14, "100000000000000"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},
      {1234567890123456.0, "1.234567890123456E+15"},
      {9007199254740992.0, "9.007199254740992E+15"},
      {1e100, "1E+100"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {0.00001, "1E-05"},
      {-1.5e-5, "-1.5E-05"},
      {1.7976931348623157e308, "1.7976931348623157E+308"},
      {5e-324, "5E-324"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const Pair& p : cases) EXPECT_EQ(NumberToText(p.v), p.text);
}

TEST(NumberFormat, LargestPrecisionsFitForTheLargestDoubles) {
  const double big = std::numeric_limits<double>::max();
  EXPECT_EQ(FormatNumber(-big, "F999").size(), 1 + 309 + 1 + 999u);
  EXPECT_EQ(FormatNumber(big, "E999").size(), 1 + 1 + 999 + 5u);
  EXPECT_EQ(FormatNumber(big, "P999").size(), 311 + (311 - 1) / 3 + 1 + 999 + 2u);
  EXPECT_EQ(FormatNumber(5e-324, "F999").substr(0, 6), "0.0000");
  EXPECT_EQ(FormatNumber(int64_t{1}, "D999").size(), 999u);
}

// Every finite double's text reads back to the same bits, across the whole exponent range.
TEST(NumberToText, ReadsBackToTheSameDouble) {
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> everyday(-1e6, 1e6);
  for (int i = 0; i < 100000; ++i) {
    double v = i % 2 ? everyday(rng) : std::bit_cast<double>(rng());
    if (!std::isfinite(v)) continue;
    std::string text = NumberToText(v);
    double back = std::strtod(text.c_str(), nullptr);
    ASSERT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(v)) << text;
    ASSERT_EQ(FormatNumber(v, "R"), text);
  }
}

}  // namespace
}  // namespace velmar
