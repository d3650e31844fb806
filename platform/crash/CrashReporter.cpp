#include "platform/crash/CrashReporter.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "platform/crash/SignalSafeFormat.h"

namespace platform {

namespace {

constexpr std::array<int, 5> kSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kPathBytes = 1024;
constexpr size_t kHeaderBytes = 1024;

struct LogSlot {
  char text[CrashReporter::kLineBytes];
  size_t size;
  velmar::LogType type;
};

// Everything the handler reads lives here, in fixed storage that is never freed.
struct CrashState {
  std::mutex mutex;  // writers only (Enable, SetUserId, the log receiver); never taken by the handler
  bool enabled = false;
  bool installed = false;
  struct sigaction previous[kSignals.size()] = {};
  std::terminate_handler previousTerminate = nullptr;
  velmar::Log::ReceiverId receiver = 0;
  alignas(16) char altStack[64 * 1024] = {};

  char folder[kPathBytes] = {};  // "<persistent>/crash/", NUL-terminated
  char header[kHeaderBytes] = {};
  size_t headerSize = 0;

  // Two buffers so that the handler never reads one half-written: a new id goes
  // into the unused one, then `userCurrent` switches to it.
  char userId[2][CrashReporter::kUserIdBytes] = {};
  size_t userSize[2] = {};
  std::atomic<int> userCurrent{0};

  LogSlot slots[CrashReporter::kLogLines] = {};
  std::atomic<uint64_t> logCount{0};  // lines ever kept; slot = index % kLogLines

  // 0: no crash yet; 1: a report is being written; 2: written (or given up).
  std::atomic<int> reporting{0};
};

CrashState& S() {
  static CrashState* s = new CrashState();  // never destroyed: a crash may come during static teardown
  return *s;
}

void WriteAll(int fd, const char* data, size_t size) noexcept {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void WriteText(int fd, std::string_view text) noexcept { WriteAll(fd, text.data(), text.size()); }

const char* LogTag(velmar::LogType t) noexcept {
  switch (t) {
    case velmar::LogType::Error:
      return "error";
    case velmar::LogType::Assert:
      return "assert";
    case velmar::LogType::Warning:
      return "warning";
    case velmar::LogType::Log:
      return "log";
    case velmar::LogType::Exception:
      return "exception";
  }
  return "log";
}

// Writes the report file. Async-signal-safe: fixed buffers, open/write/close only.
void WriteReport(std::string_view cause, std::string_view detail) noexcept {
  CrashState& s = S();
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);

  char pathBuffer[kPathBytes + 64];
  SignalSafeText path(pathBuffer, sizeof pathBuffer);
  path.Append(s.folder)
      .Append("crash-")
      .AppendSigned(now.tv_sec)
      .Append("-")
      .AppendDecimal(static_cast<uint64_t>(::getpid()));
  path.Append(".txt");
  if (path.truncated()) return;
  int fd = ::open(path.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;

  char lineBuffer[256];
  SignalSafeText time(lineBuffer, sizeof lineBuffer);
  time.Append("time: ").AppendUtcTime(now.tv_sec).Append("\n");
  WriteAll(fd, s.header, s.headerSize);
  WriteText(fd, time.view());
  WriteText(fd, cause);
  WriteText(fd, detail);
  WriteText(fd, "\n");

  const int user = s.userCurrent.load(std::memory_order_acquire);
  WriteText(fd, "user: ");
  WriteAll(fd, s.userId[user], s.userSize[user]);
  WriteText(fd, "\n");

  const uint64_t count = s.logCount.load(std::memory_order_acquire);
  const uint64_t first = count > CrashReporter::kLogLines ? count - CrashReporter::kLogLines : 0;
  WriteText(fd, "last log lines:\n");
  for (uint64_t i = first; i < count; ++i) {
    const LogSlot& slot = s.slots[i % CrashReporter::kLogLines];
    WriteText(fd, "[");
    WriteText(fd, LogTag(slot.type));
    WriteText(fd, "] ");
    WriteAll(fd, slot.text, slot.size < sizeof slot.text ? slot.size : sizeof slot.text);
    WriteText(fd, "\n");
  }
  ::fsync(fd);
  ::close(fd);
}

// True for the one caller that gets to write the report. Another thread that
// crashes meanwhile waits a little for it, so the first report is complete.
bool ClaimReport() noexcept {
  CrashState& s = S();
  int expected = 0;
  if (s.reporting.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) return true;
  for (int i = 0; i < 200 && s.reporting.load(std::memory_order_acquire) != 2; ++i) {
    timespec pause{0, 10'000'000};
    ::nanosleep(&pause, nullptr);
  }
  return false;
}

void RestoreDefault(int sig) noexcept {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
}

void OnFatalSignal(int sig, siginfo_t* info, void* /*context*/) {
  if (ClaimReport()) {
    char buffer[128];
    SignalSafeText detail(buffer, sizeof buffer);
    const char* name = FatalSignalName(sig);
    detail.Append(name ? name : "signal").Append(" (").AppendSigned(sig).Append(")");
    if (info && (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL) && info->si_code > 0) {
      detail.Append(" at address ").AppendHex(reinterpret_cast<uintptr_t>(info->si_addr));
    }
    WriteReport("signal: ", detail.view());
    S().reporting.store(2, std::memory_order_release);
  }
  // The signal is blocked while this handler runs: raised again with the
  // default action, it ends the process as soon as the handler returns.
  RestoreDefault(sig);
  ::raise(sig);
}

std::string DemangledName(const std::type_info* type) {
  if (!type) return "unknown type";
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                   &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type->name());
}

void OnTerminate() {
  // Outside a signal handler: ordinary calls are fine here.
  std::string text = "std::terminate without an active exception";
  if (std::exception_ptr current = std::current_exception()) {
    text = "uncaught exception of type " + DemangledName(abi::__cxa_current_exception_type());
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      text += ": ";
      text += e.what();
    } catch (...) {
      // Not derived from std::exception: its type name is all there is to report.
    }
  }
  if (ClaimReport()) {
    WriteReport("exception: ", text);
    S().reporting.store(2, std::memory_order_release);
  }
  // The report is written: abort with the default action, so that the SIGABRT
  // handler does not report the same death again.
  RestoreDefault(SIGABRT);
  std::abort();
}

void KeepLogLine(const std::string& message, velmar::LogType type) {
  CrashState& s = S();
  std::lock_guard lock(s.mutex);
  const uint64_t index = s.logCount.load(std::memory_order_relaxed);
  LogSlot& slot = s.slots[index % CrashReporter::kLogLines];
  size_t n = 0;
  for (char c : message) {
    if (n + 1 >= sizeof slot.text) break;
    slot.text[n++] = (c == '\n' || c == '\r') ? ' ' : c;  // one report line per log line
  }
  slot.size = n;
  slot.type = type;
  s.logCount.store(index + 1, std::memory_order_release);
}

void PrepareHeader(CrashState& s) {
  SignalSafeText header(s.header, sizeof s.header);
  header.Append("morlune crash report\n");
  header.Append("application: ").Append(velmar::Application::identifier()).Append(" ");
  header.Append(velmar::Application::version()).Append("\n");
  header.Append("pid: ").AppendDecimal(static_cast<uint64_t>(::getpid())).Append("\n");
  s.headerSize = header.size();
}

void InstallAltStack(CrashState& s) {
  // A stack overflow leaves no stack for the handler: give it one of its own
  // (for the thread that enables the reporter, the main thread).
  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  stack_t alt{};
  alt.ss_sp = s.altStack;
  alt.ss_size = sizeof s.altStack;
  ::sigaltstack(&alt, nullptr);
}

}  // namespace

bool CrashReporter::Enable(const std::string& persistentDir) {
  CrashState& s = S();
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::path(persistentDir) / "crash";
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) return false;
  std::string folderText = folder.string() + "/";
  if (folderText.size() + 1 > sizeof s.folder) return false;

  {
    std::lock_guard lock(s.mutex);
    std::memcpy(s.folder, folderText.c_str(), folderText.size() + 1);
    PrepareHeader(s);
  }
  if (s.installed) {
    s.enabled = true;
    return true;
  }
  InstallAltStack(s);
  struct sigaction action {};
  action.sa_sigaction = &OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &s.previous[i]);
  s.previousTerminate = std::set_terminate(&OnTerminate);
  s.receiver = velmar::Log::AddReceiver([](const std::string& message, const std::string& /*stack*/,
                                           velmar::LogType type) { KeepLogLine(message, type); });
  s.installed = true;
  s.enabled = true;
  return true;
}

void CrashReporter::SetUserId(std::string_view userId) {
  CrashState& s = S();
  std::lock_guard lock(s.mutex);
  const int next = 1 - s.userCurrent.load(std::memory_order_relaxed);
  const size_t n = userId.size() < kUserIdBytes ? userId.size() : kUserIdBytes;
  std::memcpy(s.userId[next], userId.data(), n);
  s.userSize[next] = n;
  s.userCurrent.store(next, std::memory_order_release);
}

void CrashReporter::Disable() {
  CrashState& s = S();
  if (!s.installed) return;
  for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &s.previous[i], nullptr);
  std::set_terminate(s.previousTerminate);
  velmar::Log::RemoveReceiver(s.receiver);
  s.receiver = 0;
  s.installed = false;
  s.enabled = false;
}

bool CrashReporter::IsEnabled() noexcept { return S().enabled; }

std::string CrashReporter::ReportFolder() {
  CrashState& s = S();
  std::lock_guard lock(s.mutex);
  return s.enabled ? std::string(s.folder) : std::string();
}

}  // namespace platform
