// game::Log: the host log. Info and warning lines go to the debug console (or,
// before it exists, to the engine log); error lines go to the engine's error
// log with the version tag "<v:{catalogue version}.{svnver}>" in front.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmar {
class VelmarObject;
}

namespace game {

/// Where info and warning lines end up once the debug console exists.
class LogConsole {
 public:
  virtual ~LogConsole() = default;
  virtual void log(const std::string& message) = 0;
  virtual void logWarning(const std::string& message) = 0;
};

class Log {
 public:
  /// Source revision shown in error lines; 0 until a script sets it.
  static inline int32_t svnver = 0;

  static void log(std::string_view message);
  static void logWarning(std::string_view message);
  static void logError(std::string_view message);
  static void logError(std::string_view message, const velmar::VelmarObject* context);
  /// "<v:{0}.{1}>{2}": the catalogue version, svnver, the message.
  [[nodiscard]] static std::string appendVerInfo(std::string_view message);

  /// Sets (or with null removes) the console that receives info and warning lines.
  static void SetConsole(LogConsole* console) noexcept;
  /// Where appendVerInfo reads the catalogue version from (the resource loader installs it).
  using VersionSource = int32_t (*)();
  static void SetVersionSource(VersionSource source) noexcept;

  static void ResetForTests() noexcept;
};

}  // namespace game
