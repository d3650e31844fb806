// Number-to-text conversion with .NET-style numeric format strings in the invariant culture (dot as
// decimal separator, "," between groups of three, "NaN", "Infinity", "-Infinity").
//
// Standard specifiers, a letter and an optional precision of at most 999 (anything else is custom):
//   D  integer digits, zero-padded to the precision          X  hexadecimal, zero-padded ("x" lower case)
//   F  fixed decimals (default 2)                            N  like F with group separators
//   E  d.ddddddE+ddd: 6 decimals by default, 3+ exponent digits
//   G  shortest of fixed and scientific for the precision (significant digits; exponent "E+dd")
//   P  percent: times 100, N layout, then " %"               R  shortest text that reads back the same
// Doubles round correctly under standard specifiers (exact value, halves to even). Custom format strings
// ("0", "#", ".", ",", "%", "‰", "E+0", quotes, "\" escapes, ";" sections) see a double as its
// 15 significant digits and round halves away from zero, as the engine's scripting runtime did.
// D and X accept a double only when it holds an integer; one in the int32 range formats as an int32.
// Errors throw FormatError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmar {

/// Shortest text that reads back (strtod) to exactly `v`: fixed notation for decimal exponents -5 < e < 15
/// ("3", "0.1", "123456789012345", "0.0001"), else "1E+15", "1.5E-05"; "-0" for negative zero.
[[nodiscard]] std::string NumberToText(double v);

/// `v` under the numeric format string `format` (empty: NumberToText). Throws FormatError.
[[nodiscard]] std::string FormatNumber(double v, std::string_view format);
/// An integer of `bits` width (8, 16, 32 or 64) under `format` (empty: plain decimal). Throws FormatError.
[[nodiscard]] std::string FormatNumber(int64_t v, std::string_view format, int bits = 64);
[[nodiscard]] std::string FormatNumber(uint64_t v, std::string_view format, int bits = 64);

}  // namespace velmar
