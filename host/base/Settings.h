// Settings: the host's run-time settings — values that have no built-in value
// (CDN base URL, CA file, console password and gesture, voice credentials) or
// that a run may override (application version). They come from a JSON
// settings file, then `--set KEY=VALUE`, then the command-line flags, each
// later source overriding the earlier ones. Keys named "register.<key>" seed
// the in-memory value register before the boot (a test and tooling hook).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class Settings {
 public:
  /// Sets one setting; returns an empty string, or the error for an unknown key or a bad value.
  static std::string Set(std::string_view key, std::string_view value);
  /// Reads a JSON object of settings (string, number or boolean values); returns "" or the error.
  static std::string LoadFile(const std::string& path);
  /// The value of a setting, or "" when it was never set (secrets included; never log them).
  [[nodiscard]] static std::string Get(std::string_view key);
  /// The keys the host knows (besides "register.<key>").
  [[nodiscard]] static const std::map<std::string, std::string, std::less<>>& Known();
  /// The console gesture "3,2,4" as finger counts: exactly three whole numbers from 1 to 10, separated
  /// by commas (spaces around them allowed); empty for anything else.
  [[nodiscard]] static std::vector<int32_t> ParseGesture(std::string_view text);
  static void ResetForTests();
};

}  // namespace game
