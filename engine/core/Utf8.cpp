#include "engine/core/Utf8.h"

#include <cstdint>
#include <cstring>

namespace velmar {

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when it is malformed (overlong
// forms, surrogates and values above U+10FFFF count as malformed).
size_t Utf8SequenceLength(std::string_view s, size_t i) noexcept {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  auto cont = [&](size_t k) { return k < s.size() && (byte(k) & 0xC0) == 0x80; };
  uint8_t b0 = byte(i);
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) return cont(i + 1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!cont(i + 1) || !cont(i + 2)) return 0;
    uint8_t b1 = byte(i + 1);
    if (b0 == 0xE0 && b1 < 0xA0) return 0;   // overlong
    if (b0 == 0xED && b1 >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
    uint8_t b1 = byte(i + 1);
    if (b0 == 0xF0 && b1 < 0x90) return 0;   // overlong
    if (b0 == 0xF4 && b1 >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

// Every string the host hands on is valid UTF-8 (logs, script strings, catalogue
// keys): bytes that do not decode become U+FFFD, one per malformed byte, as the
// XX that are already valid are returned untouched.
size_t ValidPrefix(std::string_view text) noexcept {
  size_t i = 0;
  while (i < text.size()) {
    // Most text is ASCII: skip it eight bytes at a time.
    if (i + 8 <= text.size()) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    size_t n = Utf8SequenceLength(text, i);
    if (n == 0) break;
    i += n;
  }
  return i;
}

}  // namespace

bool IsValidUtf8(std::string_view text) noexcept { return ValidPrefix(text) == text.size(); }

std::string SanitizeUtf8(std::string text) {
  size_t i = ValidPrefix(text);
  if (i == text.size()) return text;
  std::string out(text, 0, i);
  out.reserve(text.size() + 8);
  while (i < text.size()) {
    size_t n = Utf8SequenceLength(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text, i, n);
      i += n;
    }
  }
  return out;
}

}  // namespace velmar
