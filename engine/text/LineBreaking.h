// Where a line of text may be broken: after white space, around CJK characters (between any two of them), after
// a hyphen, never inside a Latin word, and never before closing or after opening punctuation (so "，" or "）" do
// not start a line and "（" does not end one).
#pragma once

namespace velmar {

/// Spaces and tabs: they end a word and hang at the end of a line (never counted in its width).
[[nodiscard]] constexpr bool IsBreakingSpace(char32_t c) noexcept {
  return c == U' ' || c == U'\t' || c == 0x3000 || (c >= 0x2000 && c <= 0x200A) || c == 0x205F;
}

/// Characters written without spaces between words: Han, kana, Hangul, CJK symbols and full-width forms.
[[nodiscard]] constexpr bool IsCjk(char32_t c) noexcept {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

/// Punctuation that must not begin a line.
[[nodiscard]] constexpr bool IsNoLineStart(char32_t c) noexcept {
  switch (c) {
    case U'!':
    case U'%':
    case U')':
    case U',':
    case U'.':
    case U':':
    case U';':
    case U'?':
    case U']':
    case U'}':
    case 0x2019:
    case 0x201D:
    case 0x2026:
    case 0x3001:
    case 0x3002:
    case 0x3009:
    case 0x300B:
    case 0x300D:
    case 0x300F:
    case 0x3011:
    case 0x3015:
    case 0x30FC:
    case 0xFF01:
    case 0xFF09:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF1F:
    case 0xFF3D:
    case 0xFF5D:
    case 0xFF5E:
      return true;
    default:
      return false;
  }
}

/// Punctuation that must not end a line.
[[nodiscard]] constexpr bool IsNoLineEnd(char32_t c) noexcept {
  switch (c) {
    case U'(':
    case U'[':
    case U'{':
    case 0x2018:
    case 0x201C:
    case 0x3008:
    case 0x300A:
    case 0x300C:
    case 0x300E:
    case 0x3010:
    case 0x3014:
    case 0xFF08:
    case 0xFF3B:
    case 0xFF5B:
      return true;
    default:
      return false;
  }
}

/// True when a line may end after `before` and the next begin with `after`.
[[nodiscard]] constexpr bool CanBreakBetween(char32_t before, char32_t after) noexcept {
  if (IsBreakingSpace(after)) return false;  // spaces stay with the line they follow
  if (IsBreakingSpace(before)) return true;
  if (IsNoLineStart(after) || IsNoLineEnd(before)) return false;
  if (IsCjk(before) || IsCjk(after)) return true;
  return before == U'-';
}

}  // namespace velmar
