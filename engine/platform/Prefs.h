// Prefs: small stored preferences (ints, floats, strings by key) in the file
// "prefs.json" under the persistent data folder. Loaded on first use; Save()
// writes the file atomically (it is also saved when the application quits).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmar {

class Prefs {
 public:
  static void SetInt(std::string_view key, int32_t value);
  /// The stored int, or `fallback` when the key is missing or holds another kind.
  [[nodiscard]] static int32_t GetInt(std::string_view key, int32_t fallback = 0);
  static void SetFloat(std::string_view key, float value);
  [[nodiscard]] static float GetFloat(std::string_view key, float fallback = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  [[nodiscard]] static std::string GetString(std::string_view key, std::string_view fallback = {});
  [[nodiscard]] static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  /// Writes the file if anything changed; returns an empty string or the error text.
  static std::string Save();
  /// Forgets the loaded values (the next access reads the file again; tests).
  static void ResetForTests();
};

}  // namespace velmar
