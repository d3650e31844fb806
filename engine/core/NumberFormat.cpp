#include "engine/core/NumberFormat.h"

#include <cmath>
#include <optional>

#include "engine/core/CustomNumberFormat.h"
#include "engine/core/DecimalDigits.h"
#include "engine/core/FormatError.h"

namespace velmar {

using detail::DecimalDigits;

namespace {

// Large enough for any sensible text, small enough that a script cannot ask for a gigabyte.
constexpr int kMaxPrecision = 999;
// Shortest and "G" texts of doubles switch to scientific notation at this many integer digits.
constexpr int kDoubleGeneralDigits = 15;

struct Standard {
  char letter;    // upper case
  bool lower;     // "e", "g", "x": lower-case exponent letter and hex digits
  int precision;  // -1 when absent
};

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A letter followed by nothing but digits is a standard specifier (an unknown letter is an error);
// anything else is a custom format.
std::optional<Standard> ParseStandard(std::string_view f) {
  if (f.empty() || !IsAsciiLetter(f[0])) return std::nullopt;
  int precision = -1;
  for (size_t i = 1; i < f.size(); ++i) {
    if (f[i] < '0' || f[i] > '9') return std::nullopt;
    precision = (precision < 0 ? 0 : precision) * 10 + (f[i] - '0');
    if (precision > kMaxPrecision) throw FormatError("format precision above 999 in \"" + std::string(f) + "\"");
  }
  char upper = f[0] & ~0x20;
  if (std::string_view("DEFGNPRX").find(upper) == std::string_view::npos) {
    throw FormatError("unknown format specifier \"" + std::string(f) + "\"");
  }
  return Standard{upper, f[0] != upper, precision};
}

// The number being formatted: integers give exact digits and round halves up, doubles ask
// std::to_chars for correctly rounded ones.
struct Source {
  std::optional<double> dbl;
  DecimalDigits exact;

  DecimalDigits Fixed(int decimals) const {
    if (dbl) return DecimalDigits::FromDouble(*dbl, std::chars_format::fixed, decimals);
    return exact;
  }
  DecimalDigits Significant(int count) const {
    if (dbl) return DecimalDigits::FromDouble(*dbl, std::chars_format::scientific, count - 1);
    DecimalDigits n = exact;
    n.RoundHalfUp(count);
    return n;
  }
  DecimalDigits Shortest() const {
    return dbl ? DecimalDigits::FromDouble(*dbl, std::chars_format::scientific, -1) : exact;
  }
};

void AppendExponent(std::string& out, int exponent, char letter, size_t minDigits) {
  out += letter;
  out += exponent < 0 ? '-' : '+';
  std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
  if (digits.size() < minDigits) out.append(minDigits - digits.size(), '0');
  out += digits;
}

void AppendFixed(std::string& out, const DecimalDigits& n, int decimals, bool groups) {
  if (n.scale <= 0) out += '0';
  for (int i = 0; i < n.scale; ++i) {
    if (groups && i > 0 && (n.scale - i) % 3 == 0) out += ',';
    out += n.At(i);
  }
  if (decimals > 0) out += '.';
  for (int i = 0; i < decimals; ++i) out += n.At(n.scale + i);
}

void AppendScientific(std::string& out, const DecimalDigits& n, int decimals, char letter) {
  out += n.At(0);
  if (decimals > 0) out += '.';
  for (int i = 1; i <= decimals; ++i) out += n.At(i);
  AppendExponent(out, n.isZero() ? 0 : n.scale - 1, letter, 3);
}

// Fixed notation when the decimal exponent e satisfies -5 < e < maxDigits, else d.dddE+dd; no trailing zeros.
void AppendGeneral(std::string& out, const DecimalDigits& n, int maxDigits, char letter) {
  const int size = static_cast<int>(n.digits.size());
  const int exponent = n.isZero() ? 0 : n.scale - 1;
  if (exponent > -5 && exponent < maxDigits) {
    AppendFixed(out, n, 0, false);
    if (size > n.scale) out += '.';
    for (int i = n.scale; i < size; ++i) out += n.At(i);
    return;
  }
  out += n.At(0);
  if (size > 1) out += '.';
  out += n.digits.substr(1);
  AppendExponent(out, exponent, letter, 2);
}

std::string Hex(uint64_t v, int bits, const Standard& s) {
  if (bits < 64) v &= (uint64_t{1} << bits) - 1;  // two's complement of the argument's own width
  const char* digits = s.lower ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string out;
  do {
    out.insert(out.begin(), digits[v & 15]);
    v >>= 4;
  } while (v != 0);
  if (static_cast<int>(out.size()) < s.precision) out.insert(0, s.precision - out.size(), '0');
  return out;
}

std::string FormatStandard(const Source& src, const Standard& s) {
  const DecimalDigits& e = src.exact;
  std::string out;
  auto sign = [&out](const DecimalDigits& n) {
    if (n.negative) out += '-';
  };
  switch (s.letter) {
    case 'D': {
      sign(e);
      std::string digits = e.isZero() ? "0" : e.digits + std::string(e.scale - e.digits.size(), '0');
      if (static_cast<int>(digits.size()) < s.precision) out.append(s.precision - digits.size(), '0');
      out += digits;
      break;
    }
    case 'F':
    case 'N': {
      int decimals = s.precision < 0 ? 2 : s.precision;
      DecimalDigits n = src.Fixed(decimals);
      sign(n);
      AppendFixed(out, n, decimals, s.letter == 'N');
      break;
    }
    case 'P': {
      int decimals = s.precision < 0 ? 2 : s.precision;
      DecimalDigits n = src.Fixed(decimals + 2);  // exact: shifting the point after rounding
      if (!n.isZero()) n.scale += 2;
      sign(n);
      AppendFixed(out, n, decimals, true);
      out += " %";
      break;
    }
    case 'E': {
      int decimals = s.precision < 0 ? 6 : s.precision;
      DecimalDigits n = src.Significant(decimals + 1);
      sign(n);
      AppendScientific(out, n, decimals, s.lower ? 'e' : 'E');
      break;
    }
    case 'G':
    case 'R': {
      bool shortest = s.letter == 'R' || s.precision <= 0;
      DecimalDigits n = shortest ? src.Shortest() : src.Significant(s.precision);
      // Integers without a precision print all their digits, whatever their length.
      int maxDigits = !shortest ? s.precision : src.dbl ? kDoubleGeneralDigits : 1000;
      sign(n);
      AppendGeneral(out, n, maxDigits, s.lower ? 'e' : 'E');
      break;
    }
  }
  return out;
}

std::string FormatInteger(uint64_t magnitude, bool negative, uint64_t raw, std::string_view format, int bits) {
  if (format.empty()) return (negative ? "-" : "") + std::to_string(magnitude);
  Source src{std::nullopt, DecimalDigits::FromInteger(magnitude, negative)};
  if (std::optional<Standard> s = ParseStandard(format)) {
    return s->letter == 'X' ? Hex(raw, bits, *s) : FormatStandard(src, *s);
  }
  return detail::FormatCustom(src.exact, format);
}

uint64_t Magnitude(int64_t v) { return v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

}  // namespace

std::string NumberToText(double v) { return FormatNumber(v, std::string_view()); }

std::string FormatNumber(int64_t v, std::string_view format, int bits) {
  return FormatInteger(Magnitude(v), v < 0, static_cast<uint64_t>(v), format, bits);
}

std::string FormatNumber(uint64_t v, std::string_view format, int bits) {
  return FormatInteger(v, false, v, format, bits);
}

std::string FormatNumber(double v, std::string_view format) {
  std::optional<Standard> s = ParseStandard(format);
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  if (s && (s->letter == 'D' || s->letter == 'X')) {
    // Script numbers are all doubles; one that holds an integer may use the integer specifiers.
    if (v != std::trunc(v) || std::fabs(v) >= 9223372036854775808.0) {
      throw FormatError("format \"" + std::string(format) + "\" needs an integer, not " + NumberToText(v));
    }
    auto i = static_cast<int64_t>(v);
    return FormatNumber(i, format, i >= INT32_MIN && i <= INT32_MAX ? 32 : 64);
  }
  if (!s && !format.empty()) {
    // Custom formats see 15 significant digits, so 0.1 + 0.2 shows as 0.3 under "0.################".
    return detail::FormatCustom(DecimalDigits::FromDouble(v, std::chars_format::scientific, 14), format);
  }
  Source src{v, {}};
  return FormatStandard(src, s.value_or(Standard{'R', false, -1}));
}

}  // namespace velmar
