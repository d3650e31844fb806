#include "engine/core/CustomNumberFormat.h"

#include <string>
#include <vector>

namespace velmar::detail {

namespace {

constexpr std::string_view kPerMille = "\u2030";

// What the first pass learns about one section of a custom format.
struct Layout {
  int intDigits = 0;    // digit placeholders before the decimal point
  int fracDigits = 0;   // digit placeholders after it
  int intZeros = 0;     // integer positions that always show (from the first "0" to the point)
  int fracZeros = 0;    // fraction positions that always show (from the point to the last "0")
  int shift = 0;        // powers of ten added by "%", "‰" and commas right before the point
  bool groups = false;  // a comma between integer placeholders
  bool scientific = false;
};

// Length of the exponent pattern ("E0", "e+00", "E-000") starting at f[i], or 0 if f[i] starts none;
// an "E" not followed by a zero is a literal letter.
size_t ExponentLength(std::string_view f, size_t i) {
  if (f[i] != 'E' && f[i] != 'e') return 0;
  size_t j = i + 1;
  if (j < f.size() && (f[j] == '+' || f[j] == '-')) ++j;
  if (j >= f.size() || f[j] != '0') return 0;
  while (j < f.size() && f[j] == '0') ++j;
  return j - i;
}

// Length of the literal token at f[i] (a quoted text or an escaped character), or 0 if there is none.
// An unclosed quote runs to the end of the section.
size_t LiteralLength(std::string_view f, size_t i) {
  if (f[i] == '\\') return i + 1 < f.size() ? 2 : 1;
  if (f[i] != '\'' && f[i] != '"') return 0;
  size_t close = f.find(f[i], i + 1);
  return close == std::string_view::npos ? f.size() - i : close - i + 1;
}

std::vector<std::string_view> SplitSections(std::string_view f) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  for (size_t i = 0; i < f.size();) {
    if (size_t lit = LiteralLength(f, i)) {
      i += lit;
    } else if (f[i] == ';') {
      sections.push_back(f.substr(start, i - start));
      start = ++i;
    } else {
      ++i;
    }
  }
  sections.push_back(f.substr(start));
  if (sections.size() > 3) sections.resize(3);  // further sections are ignored
  return sections;
}

Layout Analyze(std::string_view f) {
  Layout l;
  int digits = 0, point = -1, firstZero = -1, lastZero = -1;
  int commaPos = -1, commaRun = 0;
  for (size_t i = 0; i < f.size();) {
    if (size_t lit = LiteralLength(f, i)) {
      i += lit;
      continue;
    }
    if (size_t e = ExponentLength(f, i)) {
      l.scientific = true;
      i += e;
      continue;
    }
    char c = f[i];
    if (c == '0' || c == '#') {
      if (c == '0') {
        if (firstZero < 0) firstZero = digits;
        lastZero = digits + 1;
      }
      ++digits;
    } else if (c == '.') {
      if (point < 0) point = digits;
    } else if (c == ',' && digits > 0 && point < 0) {
      // A run of commas right after the last integer placeholder scales; any other comma groups.
      if (commaPos == digits) {
        ++commaRun;
      } else {
        if (commaPos >= 0) l.groups = true;
        commaPos = digits;
        commaRun = 1;
      }
    } else if (c == '%') {
      l.shift += 2;
    } else if (f.substr(i, kPerMille.size()) == kPerMille) {
      l.shift += 3;
      i += kPerMille.size();
      continue;
    }
    ++i;
  }
  if (point < 0) point = digits;
  if (commaPos >= 0) {
    if (commaPos == point) {
      l.shift -= 3 * commaRun;
    } else {
      l.groups = true;
    }
  }
  l.intDigits = point;
  l.fracDigits = digits - point;
  l.intZeros = firstZero >= 0 && firstZero < point ? point - firstZero : 0;
  l.fracZeros = lastZero > point ? lastZero - point : 0;
  return l;
}

// The number as one section shows it: shifted, rounded, and for scientific layouts split into a
// mantissa (scale = integer placeholders) and an exponent.
struct Prepared {
  Layout layout;
  DecimalDigits n;
  int exponent = 0;
};

Prepared Prepare(std::string_view section, DecimalDigits n) {
  Prepared p{Analyze(section), std::move(n)};
  const Layout& l = p.layout;
  if (!p.n.isZero()) p.n.scale += l.shift;
  if (l.scientific) {
    p.n.RoundHalfUp(std::max(l.intDigits + l.fracDigits, 1));
    p.exponent = p.n.isZero() ? 0 : p.n.scale - l.intDigits;
    p.n.scale = l.intDigits;
  } else {
    p.n.RoundHalfUp(p.n.scale + l.fracDigits);
  }
  return p;
}

std::string Render(std::string_view f, const Prepared& p) {
  const Layout& l = p.layout;
  const DecimalDigits& n = p.n;
  const int size = static_cast<int>(n.digits.size());
  std::string intPart;
  for (int i = 0; i < n.scale; ++i) intPart += n.At(i);
  if (static_cast<int>(intPart.size()) < l.intZeros) intPart.insert(0, l.intZeros - intPart.size(), '0');
  const int intLen = static_cast<int>(intPart.size());

  std::string out;
  auto emitInt = [&](int idx) {
    out += intPart[idx];
    int fromRight = intLen - idx;
    if (l.groups && fromRight > 1 && (fromRight - 1) % 3 == 0) out += ',';
  };
  int intSeen = 0, fracSeen = 0;
  bool afterPoint = false;
  for (size_t i = 0; i < f.size();) {
    if (size_t lit = LiteralLength(f, i)) {
      if (f[i] == '\\') {
        out += f.substr(i + 1, lit - 1);
      } else {
        out += f.substr(i + 1, lit >= 2 && f[i + lit - 1] == f[i] ? lit - 2 : lit - 1);
      }
      i += lit;
      continue;
    }
    if (size_t e = ExponentLength(f, i)) {
      out += f[i];
      if (p.exponent < 0) {
        out += '-';
      } else if (f[i + 1] == '+') {
        out += '+';
      }
      std::string digits = std::to_string(p.exponent < 0 ? -p.exponent : p.exponent);
      size_t minDigits = e - 1 - (f[i + 1] == '+' || f[i + 1] == '-');
      if (digits.size() < minDigits) digits.insert(0, minDigits - digits.size(), '0');
      out += digits;
      i += e;
      continue;
    }
    char c = f[i];
    if ((c == '0' || c == '#') && !afterPoint) {
      // The first integer placeholder also takes every digit the placeholders have no room for.
      int place = l.intDigits - intSeen++;
      if (intSeen == 1) {
        for (int idx = 0; idx < intLen - place; ++idx) emitInt(idx);
      }
      if (place <= intLen) emitInt(intLen - place);
    } else if (c == '0' || c == '#') {
      int idx = n.scale + fracSeen++;
      if (idx < size) {
        out += n.At(idx);  // idx < 0 is a zero before the first significant digit
      } else if (fracSeen <= l.fracZeros) {
        out += '0';
      }
    } else if (c == '.') {
      if (!afterPoint) {
        afterPoint = true;
        if (l.intDigits == 0) {
          for (int idx = 0; idx < intLen; ++idx) emitInt(idx);
        }
        if (l.fracZeros > 0 || size > n.scale) out += '.';
      }
    } else if (c == ',') {
      // grouping and scaling were settled by Analyze; a comma itself never shows
    } else {
      out += c;  // '%', the bytes of '‰' and of any other UTF-8 text are copied as they are
    }
    ++i;
  }
  return out;
}

}  // namespace

std::string FormatCustom(const DecimalDigits& value, std::string_view format) {
  std::vector<std::string_view> sections = SplitSections(format);
  auto has = [&](size_t i) { return i < sections.size() && !sections[i].empty(); };
  bool negative = value.negative && !value.isZero();
  size_t sec = value.isZero() ? (has(2) ? 2 : 0) : (negative && has(1) ? 1 : 0);
  DecimalDigits magnitude = value;
  magnitude.negative = false;
  Prepared p = Prepare(sections[sec], magnitude);
  if (p.n.isZero() && !value.isZero()) {
    // A value that rounds to zero is shown as a zero: by the zero section if there is one, else by the
    // first section, and without a sign.
    sec = has(2) ? 2 : 0;
    p = Prepare(sections[sec], DecimalDigits{});
    negative = false;
  }
  std::string out = negative && sec == 0 ? "-" : "";
  return out + Render(sections[sec], p);
}

}  // namespace velmar::detail
