#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "platform/crash/CrashReporter.h"
#include "platform/crash/SignalSafeFormat.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Runs `body` in a forked child and returns its wait status. The child must die
// or _exit; a child that hangs is killed after a generous bound.
int RunInChild(const std::function<void()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    velmar::Log::SetEchoToStderr(false);
    body();
    ::_exit(0);
  }
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return status;
}

// The one report in `dir`/crash, or "" when there is not exactly one.
std::string OnlyReport(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir / "crash", ec)) files.push_back(e.path());
  if (files.size() != 1) return "";
  return testkit::ReadWholeFile(files[0]);
}

void Enable(const fs::path& dir) {
  if (!CrashReporter::Enable(dir.string())) ::_exit(3);
}

// Called through a pointer so that the compiler cannot see the throw from the noexcept caller.
void Throw() { throw std::runtime_error("boom in the child"); }
void (*volatile thrower)() = &Throw;
void ThrowThroughNoexcept() noexcept { thrower(); }

TEST(CrashReporter, FatalSignalsWriteOneReportThenKillAsBefore) {
  struct Case {
    int sig;
    const char* text;
  };
  for (const Case c : {Case{SIGSEGV, "signal: SIGSEGV (11)"}, Case{SIGBUS, "signal: SIGBUS (7)"},
                       Case{SIGFPE, "signal: SIGFPE (8)"}, Case{SIGILL, "signal: SIGILL (4)"}}) {
    testkit::TempDir dir;
    const int status = RunInChild([&] {
      velmar::Application::SetVersion("1.2.3.4");
      Enable(dir.path());
      CrashReporter::SetUserId("first");
      CrashReporter::SetUserId("hero-42");
      velmar::Log::Message("loading map 3");
      velmar::Log::Error("a bad\nthing");
      ::raise(c.sig);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << c.text << " status " << status;
    EXPECT_EQ(WTERMSIG(status), c.sig);
    const std::string report = OnlyReport(dir.path());
    EXPECT_NE(report.find("morlune crash report\n"), std::string::npos) << report;
    EXPECT_NE(report.find(c.text), std::string::npos) << report;
    EXPECT_NE(report.find("\ntime: 2"), std::string::npos) << report;
    EXPECT_NE(report.find(" 1.2.3.4\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\nuser: hero-42\n"), std::string::npos) << report;
    EXPECT_NE(report.find("[log] loading map 3\n[error] a bad thing\n"), std::string::npos) << report;
  }
}

TEST(CrashReporter, UncaughtExceptionIsReportedOnce) {
  testkit::TempDir dir;
  const int status = RunInChild([&] {
    Enable(dir.path());
    ThrowThroughNoexcept();
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  const std::string report = OnlyReport(dir.path());  // the abort that follows adds no second report
  EXPECT_NE(report.find("exception: uncaught exception of type std::runtime_error: boom in the child\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\nuser: \n"), std::string::npos) << "no user id given yet: " << report;
}

TEST(CrashReporter, KeepsOnlyTheLastLogLines) {
  testkit::TempDir dir;
  const int status = RunInChild([&] {
    Enable(dir.path());
    for (size_t i = 0; i < CrashReporter::kLogLines + 8; ++i) velmar::Log::Message("line " + std::to_string(i));
    velmar::Log::Message(std::string(CrashReporter::kLineBytes * 2, 'x'));
    std::abort();
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  const std::string report = OnlyReport(dir.path());
  EXPECT_NE(report.find("signal: SIGABRT (6)"), std::string::npos) << report;
  EXPECT_EQ(report.find("[log] line 8\n"), std::string::npos) << "pushed out by later lines";
  EXPECT_NE(report.find("[log] line 9\n"), std::string::npos) << report;
  EXPECT_NE(report.find("[log] line 39\n"), std::string::npos) << report;
  EXPECT_NE(report.find("[log] " + std::string(CrashReporter::kLineBytes - 1, 'x') + "\n"), std::string::npos)
      << "a long line is cut to the slot";
}

TEST(CrashReporter, DisabledItLeavesTheDeathAlone) {
  testkit::TempDir dir;
  // The death the process dies without the reporter (a sanitizer may have its own handler).
  const int before = RunInChild([] { ::raise(SIGSEGV); });
  const int status = RunInChild([&] {
    Enable(dir.path());
    CrashReporter::Disable();
    ::raise(SIGSEGV);
  });
  EXPECT_EQ(status, before);
  EXPECT_TRUE(fs::is_directory(dir / "crash"));
  EXPECT_TRUE(fs::is_empty(dir / "crash"));
}

TEST(SignalSafeText, FormatsWithoutOverrunningItsBuffer) {
  struct Case {
    int64_t unixSeconds;
    const char* text;
  };
  for (const Case c : {Case{0, "1970-01-01 00:00:00 UTC"}, Case{951782400, "2000-02-29 00:00:00 UTC"},
                       Case{1709251199, "2024-02-29 23:59:59 UTC"}, Case{-1, "1969-12-31 23:59:59 UTC"},
                       Case{4102444800, "2100-01-01 00:00:00 UTC"}}) {
    char buffer[64];
    SignalSafeText t(buffer, sizeof buffer);
    EXPECT_EQ(t.AppendUtcTime(c.unixSeconds).view(), c.text);
  }
  char buffer[64];
  SignalSafeText t(buffer, sizeof buffer);
  t.AppendSigned(INT64_MIN).Append(" ").AppendHex(0xdeadbeef).Append(" ").AppendDecimal(0);
  EXPECT_EQ(t.view(), "-9223372036854775808 0xdeadbeef 0");

  char small[8];
  SignalSafeText cut(small, sizeof small);
  cut.Append("0123456789");
  EXPECT_EQ(cut.view(), "0123456");
  EXPECT_TRUE(cut.truncated());
  EXPECT_EQ(small[7], '\0');
}

}  // namespace
}  // namespace platform
