// UTF-8 checks for text that arrives from files and the network (bundle tables, catalogues, buffers):
// every string the engine and the host hand on — to scripts, logs or as catalogue keys — is valid UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace velmar {

/// True when `text` is well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF,
/// no truncated sequence.
[[nodiscard]] bool IsValidUtf8(std::string_view text) noexcept;

/// `text` with every byte that does not start a well-formed sequence replaced by U+FFFD; valid text is
/// returned as it is, without a copy.
[[nodiscard]] std::string SanitizeUtf8(std::string text);

}  // namespace velmar
