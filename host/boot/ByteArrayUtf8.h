// UTF-8 checks for the strings ByteArray and the catalogue readers hand on: every
// string the host passes to scripts, logs or catalogue keys is valid UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace game {

/// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values
/// above U+10FFFF).
[[nodiscard]] bool IsValidUtf8(std::string_view text) noexcept;

/// `text` with every byte that does not start a well-formed sequence replaced by
/// U+FFFD; valid text is returned as it is, without a copy.
[[nodiscard]] std::string SanitizeUtf8(std::string text);

}  // namespace game
