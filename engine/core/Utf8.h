// UTF-8 checks and decoding for text that arrives from files and the network (bundle tables, catalogues, buffers):
// every string the engine and the host hand on — to scripts, logs or as catalogue keys — is valid UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmar {

/// True when `text` is well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF,
/// no truncated sequence.
[[nodiscard]] bool IsValidUtf8(std::string_view text) noexcept;

/// `text` with every byte that does not start a well-formed sequence replaced by U+FFFD; valid text is
/// returned as it is, without a copy.
[[nodiscard]] std::string SanitizeUtf8(std::string text);

// Decoding for text layout: malformed text never stops a text from showing, each bad byte decodes to U+FFFD
// as text renderers commonly do.

/// The replacement character malformed UTF-8 decodes to.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

/// The code point that starts at byte `i` of `s`; moves `i` past it. `i` must be below `s.size()`.
/// Overlong forms, surrogates, values above U+10FFFF and truncated sequences give U+FFFD and move `i` by one.
[[nodiscard]] constexpr char32_t NextCodePoint(std::string_view s, size_t& i) noexcept {
  const auto b0 = static_cast<uint8_t>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  size_t len = 0;
  char32_t cp = 0, min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacementCharacter;
  }
  if (s.size() - i < len) {
    ++i;
    return kReplacementCharacter;
  }
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<uint8_t>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacementCharacter;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacementCharacter;
  }
  i += len;
  return cp;
}

}  // namespace velmar
