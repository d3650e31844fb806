// MemValueRegister: an in-memory key/value register (strings, int32, bools in
// one map) that lives for the whole process, across boot-scene reloads.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace game {

class MemValueRegister {
 public:
  using Value = std::variant<std::string, int32_t, bool>;

  /// The stored string; "" for a missing key. A key holding another kind is an error (throws).
  [[nodiscard]] static std::string GetString(std::string_view key);
  [[nodiscard]] static int32_t GetInt(std::string_view key);
  [[nodiscard]] static bool GetBool(std::string_view key);
  static void RegString(std::string_view key, std::string_view val);
  static void RegInt(std::string_view key, int32_t val);
  static void RegBool(std::string_view key, bool val);

  static void ResetForTests() { regs.clear(); }

  static inline std::map<std::string, Value, std::less<>> regs;
};

}  // namespace game
