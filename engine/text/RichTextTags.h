// The engine's own rich-text tags, as texts with supportRichText read them: <b> </b>, <i> </i>,
// <color=#rrggbb> or <color=#rrggbbaa> or <color=red> (a few colour names), </color>, <size=n> </size>.
// Tag names are lower case. Anything else that starts with "<" (an unknown tag, a bad value, a closing tag
// with nothing open) is no tag: the text shows it as written.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Color32.h"

namespace velmar {

struct RichTextTag {
  enum class Kind : uint8_t { Bold, Italic, Color, Size };
  Kind kind = Kind::Bold;
  bool closing = false;
  Color32 color;      // Color, opening
  int32_t size = 0;   // Size, opening: 1 … kMaxTagSize
  size_t length = 0;  // code points the tag takes, "<" to ">"
};

/// Largest size <size=n> accepts.
inline constexpr int32_t kMaxTagSize = 1000;

/// Reads a tag starting at `text[pos]` (which should be '<'). False when there is none. Reads at most a few
/// dozen code points, whatever follows.
[[nodiscard]] bool ParseRichTextTag(std::u32string_view text, size_t pos, RichTextTag& tag) noexcept;

}  // namespace velmar
