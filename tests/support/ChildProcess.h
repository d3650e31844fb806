// ChildProcess: a program a test starts (nginx, openssl), run without a shell
// so that no path or argument is ever interpreted, with its output in a log file.
#pragma once

#include <sys/types.h>

#include <csignal>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace testkit {

class ChildProcess {
 public:
  ChildProcess() = default;
  /// Starts argv[0] (an absolute path, or a name looked up in PATH) with
  /// standard output and error appended to `log`. Throws std::runtime_error if it cannot start.
  ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& log);
  /// Stops the process if it still runs.
  ~ChildProcess();
  ChildProcess(ChildProcess&& o) noexcept;
  ChildProcess& operator=(ChildProcess&& o) noexcept;

  /// True while the process has not exited.
  [[nodiscard]] bool Running();
  /// Waits for the exit; returns the exit code, or 128 + signal number.
  int Wait();
  /// SIGTERM, then SIGKILL if it has not gone within `grace`; waits for it.
  void Stop(std::chrono::milliseconds grace = std::chrono::seconds(5));
  /// Sends `signal` (SIGKILL, as a crash or a pulled plug would end it, unless given) and waits for the
  /// death; returns Wait()'s code. Sends nothing when it has exited already.
  int Kill(int signal = SIGKILL);

 private:
  pid_t pid_ = -1;
  int status_ = -1;  // exit code once reaped
};

/// Runs a program to its end (see ChildProcess); returns its exit code.
int RunToEnd(const std::vector<std::string>& argv, const std::filesystem::path& log);

/// The whole content of a file, or "" when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& file);

}  // namespace testkit
