// Log: the engine log. Thread-safe; every line goes to the receivers that are
// registered (the debug console is one), and to standard error unless muted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velmar {

class VelmarObject;

/// Kinds of engine log lines; the numbers are fixed (scripts and the console read them).
enum class LogType : int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class Log {
 public:
  /// Receives (message, stack trace, type). Called on the thread that logged.
  using Receiver = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;
  using ReceiverId = uint64_t;

  static void Message(std::string_view message, const VelmarObject* context = nullptr);
  static void Warning(std::string_view message, const VelmarObject* context = nullptr);
  static void Error(std::string_view message, const VelmarObject* context = nullptr);
  static void Assert(std::string_view message, const VelmarObject* context = nullptr);
  static void Exception(std::string_view message, const VelmarObject* context = nullptr);
  static void Write(LogType type, std::string_view message, std::string_view stackTrace = {},
                    const VelmarObject* context = nullptr);

  /// Writes the line to standard error only (under the echo settings), not to the receivers: for a
  /// receiver that takes lines over from the log and still wants a terminal to see them.
  static void Echo(LogType type, std::string_view message);
  /// Adds a receiver; returns the id that removes it.
  static ReceiverId AddReceiver(Receiver receiver);
  /// Removes a receiver; unknown ids are ignored. A receiver removed while a
  /// line is being delivered may still get that line.
  static void RemoveReceiver(ReceiverId id);

  /// Standard error output on or off (on by default; tests turn it off).
  static void SetEchoToStderr(bool on) noexcept;
  /// Echo to standard error only lines at least as severe as `level`: Log echoes
  /// everything, Warning warnings and errors, Error (or Assert, Exception) errors only.
  /// Receivers always get every line.
  static void SetEchoLevel(LogType level) noexcept;
  /// Drops every receiver and restores the defaults (tests).
  static void ResetForTests();
};

}  // namespace velmar
