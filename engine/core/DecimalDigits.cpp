#include "engine/core/DecimalDigits.h"

#include <cassert>
#include <cmath>
#include <vector>

namespace velmar::detail {

namespace {
void Trim(DecimalDigits& n) {
  size_t first = n.digits.find_first_not_of('0');
  if (first == std::string::npos) {
    n.digits.clear();
    n.scale = 0;
    return;
  }
  n.digits.erase(0, first);
  n.scale -= static_cast<int>(first);
  n.digits.erase(n.digits.find_last_not_of('0') + 1);
}
}  // namespace

DecimalDigits DecimalDigits::FromInteger(uint64_t magnitude, bool negative) {
  DecimalDigits n;
  n.negative = negative;
  n.digits = std::to_string(magnitude);
  n.scale = static_cast<int>(n.digits.size());
  Trim(n);
  return n;
}

DecimalDigits DecimalDigits::FromDouble(double v, std::chars_format format, int precision) {
  assert(std::isfinite(v) && "DecimalDigits of NaN or infinity");
  // Fixed output of the largest double with the largest precision the formatters allow stays below this.
  std::vector<char> buf(400 + (precision > 0 ? precision : 0));
  std::to_chars_result r = precision < 0 ? std::to_chars(buf.data(), buf.data() + buf.size(), v, format)
                                         : std::to_chars(buf.data(), buf.data() + buf.size(), v, format, precision);
  assert(r.ec == std::errc() && "to_chars buffer too small");
  std::string_view text(buf.data(), r.ptr - buf.data());

  DecimalDigits n;
  n.negative = std::signbit(v);
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  int exponent = 0;
  if (size_t e = text.find_first_of("eE"); e != std::string_view::npos) {
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
    text = text.substr(0, e);
  }
  int intDigits = static_cast<int>(text.size());
  for (char c : text) {
    if (c == '.') {
      intDigits = static_cast<int>(n.digits.size());
    } else {
      n.digits += c;
    }
  }
  n.scale = intDigits + exponent;
  Trim(n);
  return n;
}

void DecimalDigits::RoundHalfUp(int count) {
  if (count >= static_cast<int>(digits.size())) return;
  if (count < 0) {
    digits.clear();
    scale = 0;
    return;
  }
  bool up = digits[count] >= '5';
  digits.resize(count);
  if (up) {
    int i = count - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
      ++scale;
    }
  }
  Trim(*this);
}

}  // namespace velmar::detail
