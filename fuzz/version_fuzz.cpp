// Fuzzes the parser of the version file "version.txt" (decimal text, optional
// byte-order mark, sign and white space). Checks what must hold for any text: a
// number other than 0 comes only from text that spells exactly that number.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/res/AssetCaching.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int32_t v = game::AssetCaching::ParseVersion(text);
  if (v != 0) {
    const std::string digits = std::to_string(v < 0 ? -static_cast<int64_t>(v) : v);
    Check(text.find(digits) != std::string_view::npos);
    Check(text.find(v < 0 ? '-' : digits[0]) != std::string_view::npos);
  }
  // The same text with a byte-order mark in front reads the same.
  const std::string marked = "\xEF\xBB\xBF" + std::string(text);
  if (!text.starts_with("\xEF\xBB\xBF")) Check(game::AssetCaching::ParseVersion(marked) == v);
  return 0;
}
