// CrashReporter: the stand-in of the crash-reporting SDK. Once enabled it
// writes one report file under <persistent folder>/crash/ when the process dies
// of a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) or of an
// uncaught exception, then lets the process die as it would have. A report
// holds the time, the signal or the exception's text, the application version,
// the user id last given, and the last engine log lines.
//
// Inside the signal handler only async-signal-safe calls run (open, write,
// close, clock_gettime, sigaction, raise); everything else is prepared
// beforehand in fixed buffers: the folder path and version when enabled, the
// user id when set, the log lines as they are logged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class CrashReporter {
 public:
  /// Log lines kept for a report, and the bytes kept of each line.
  static constexpr size_t kLogLines = 32;
  static constexpr size_t kLineBytes = 400;
  /// Bytes kept of the user id.
  static constexpr size_t kUserIdBytes = 128;

  /// Installs the handlers (once; a second call only moves the report folder).
  /// Creates `persistentDir`/crash. Returns false, installing nothing, when the
  /// folder cannot be made or its path is too long to keep. Main thread.
  static bool Enable(const std::string& persistentDir);
  /// The user id later reports carry (cut to kUserIdBytes). Any thread.
  static void SetUserId(std::string_view userId);
  /// Restores the handlers that were there before Enable and stops keeping log lines.
  static void Disable();
  [[nodiscard]] static bool IsEnabled() noexcept;
  /// The folder reports go to ("" until enabled).
  [[nodiscard]] static std::string ReportFolder();
};

}  // namespace platform
