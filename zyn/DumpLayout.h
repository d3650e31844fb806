// DumpLayout: checks that a Duktape function dump is laid out as duk_load_function will read it, so that
// a truncated or malformed file is refused instead of being read past its end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zyn {

/// True when [data, data + size) is exactly one well-formed Duktape 2.7 function dump (starting with its
/// 0xBF marker): every count, length and nested function fits inside the buffer, the last field ends at
/// its end, and every function carries only the object flags a compiled function can have. The
/// instructions themselves are not validated.
[[nodiscard]] bool IsWellFormedDump(const std::uint8_t* data, std::size_t size) noexcept;

}  // namespace zyn
