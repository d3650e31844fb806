// FormatArg: one argument of a composite format: nothing, a boolean, an integer, a double, a text, or an
// object whose text is made when it is formatted. Integers remember their width so that hexadecimal
// output of a negative value is the two's complement of its own type ("{0:X}" of int32 -1 is "FFFFFFFF").
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace velmar {

class FormatArg {
 public:
  using TextMaker = std::function<std::string()>;
  enum class Kind : uint8_t { Null, Bool, Int, UInt, Double, Text, Object };

  FormatArg() noexcept = default;
  FormatArg(std::nullptr_t) noexcept {}
  FormatArg(bool v) noexcept : value_(v) {}
  template <std::signed_integral T>
  requires(!std::same_as<T, char>) FormatArg(T v)
  noexcept : value_(int64_t{v}), bits_(sizeof(T) * 8) {}
  template <std::unsigned_integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T v)
  noexcept : value_(uint64_t{v}), bits_(sizeof(T) * 8) {}
  FormatArg(double v) noexcept : value_(v) {}
  FormatArg(float v) noexcept : value_(double{v}) {}
  /// Texts are UTF-8 and copied, so the argument may outlive the caller's buffer.
  FormatArg(std::string v) noexcept : value_(std::move(v)) {}
  FormatArg(std::string_view v) : value_(std::string(v)) {}
  /// A null pointer is a null argument (formats as the empty text).
  FormatArg(const char* v) : FormatArg(v ? FormatArg(std::string_view(v)) : FormatArg()) {}
  FormatArg(char c) : value_(std::string(1, c)) {}

  /// An object shown by its text; `text` is called each time the argument is formatted.
  static FormatArg Object(TextMaker text) {
    FormatArg a;
    a.value_ = std::move(text);
    return a;
  }

  [[nodiscard]] Kind kind() const noexcept { return static_cast<Kind>(value_.index()); }
  /// Width in bits of the integer type the argument came from (8, 16, 32 or 64).
  [[nodiscard]] int bits() const noexcept { return bits_; }
  [[nodiscard]] bool asBool() const { return std::get<bool>(value_); }
  [[nodiscard]] int64_t asInt() const { return std::get<int64_t>(value_); }
  [[nodiscard]] uint64_t asUInt() const { return std::get<uint64_t>(value_); }
  [[nodiscard]] double asDouble() const { return std::get<double>(value_); }
  [[nodiscard]] const std::string& asText() const { return std::get<std::string>(value_); }
  [[nodiscard]] const TextMaker& asObject() const { return std::get<TextMaker>(value_); }

 private:
  // The order of the alternatives is the order of Kind.
  std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string, TextMaker> value_;
  uint8_t bits_ = 64;
};

}  // namespace velmar
