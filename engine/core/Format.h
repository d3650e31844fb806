// Composite formatting, .NET style: "{index[,alignment][:format]}" items in a text are replaced by the
// text of the argument at `index`; "{{" and "}}" stand for single braces. The alignment pads with spaces
// to that many characters (Unicode code points): positive on the left (right-aligned), negative on the
// right. The format goes to the argument: numbers take the numeric format strings of NumberFormat.h;
// null (empty text), booleans ("True"/"False"), texts and objects ignore it.
//
// Grammar details: the index starts right after "{"; spaces may follow the index and surround the
// alignment; the format runs to the first "}" and may not contain "{". Index and alignment are below
// 1,000,000. Anything else — an unclosed "{", a lone "}", a missing or out-of-range index — throws
// FormatError, which the script layer reports as a script error.
#pragma once

#include <array>
#include <concepts>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/FormatArg.h"
#include "engine/core/FormatError.h"
#include "engine/core/NumberFormat.h"

namespace velmar {

/// Fills `format` with `args`. Throws FormatError on a malformed format.
[[nodiscard]] std::string Format(std::string_view format, std::span<const FormatArg> args);

/// Format(format, {args...}); each argument converts to a FormatArg.
template <typename... Args>
requires(std::constructible_from<FormatArg, Args&&>&&...) [[nodiscard]] std::string
    Format(std::string_view format, Args&&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(std::forward<Args>(args))...};
  return Format(format, std::span<const FormatArg>(list));
}

/// The text of one argument under a format string (the part after ":" in an item). Throws FormatError.
[[nodiscard]] std::string FormatValue(const FormatArg& arg, std::string_view format);

}  // namespace velmar
