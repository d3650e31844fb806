// Where a line of text may be broken: after white space, around CJK characters (between any two of them), after
// a hyphen, never inside a Latin word, and never before closing or after opening punctuation (so "，" or "）" do
// not start a line and "（" does not end one).
#pragma once

#include <string_view>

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

/// Punctuation that must not begin a line: closing brackets and quotes, stops, commas, marks of the end.
inline constexpr std::u32string_view kNoLineStart =
    U"!%),.:;?]}\u2019\u201D\u2026\u3001\u3002\u3009\u300B\u300D"
    U"\u300F\u3011\u3015\u30FC\uFF01\uFF09\uFF0C\uFF0E\uFF1A"
    U"\uFF1B\uFF1F\uFF3D\uFF5D\uFF5E";
/// Punctuation that must not end a line: opening brackets and quotes.
inline constexpr std::u32string_view kNoLineEnd =
    U"([{\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\uFF08"
    U"\uFF3B\uFF5B";

[[nodiscard]] constexpr bool IsNoLineStart(char32_t c) noexcept { return kNoLineStart.find(c) != kNoLineStart.npos; }
[[nodiscard]] constexpr bool IsNoLineEnd(char32_t c) noexcept { return kNoLineEnd.find(c) != kNoLineEnd.npos; }

/// True when a line may end after `before` and the next begin with `after`.
[[nodiscard]] constexpr bool CanBreakBetween(char32_t before, char32_t after) noexcept {
  if (IsBreakingSpace(after)) return false;  // spaces stay with the line they follow
  if (IsBreakingSpace(before)) return true;
  if (IsNoLineStart(after) || IsNoLineEnd(before)) return false;
  if (IsCjk(before) || IsCjk(after)) return true;
  return before == U'-';
}

}  // namespace velmar
