#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/VelmarObject.h"

namespace velmar {

namespace {

struct Entry {
  Log::ReceiverId id;
  std::shared_ptr<const Log::Receiver> fn;
};

struct LogState {
  std::mutex mutex;
  std::vector<Entry> receivers;
  Log::ReceiverId nextId = 1;
  std::atomic<bool> echo{true};
  std::atomic<int> echoRank{2};  // lines of rank <= this are echoed
};

/// 0: errors, asserts, exceptions; 1: warnings; 2: plain messages.
int Rank(LogType t) {
  switch (t) {
    case LogType::Warning: return 1;
    case LogType::Log: return 2;
    default: return 0;
  }
}

LogState& S() {
  static LogState* s = new LogState();  // alive until exit: threads may log during static teardown
  return *s;
}

const char* TypeTag(LogType t) {
  switch (t) {
    case LogType::Error:
      return "error";
    case LogType::Assert:
      return "assert";
    case LogType::Warning:
      return "warning";
    case LogType::Log:
      return "log";
    case LogType::Exception:
      return "exception";
  }
  return "log";
}

}  // namespace

void Log::Message(std::string_view m, const VelmarObject* c) { Write(LogType::Log, m, {}, c); }
void Log::Warning(std::string_view m, const VelmarObject* c) { Write(LogType::Warning, m, {}, c); }
void Log::Error(std::string_view m, const VelmarObject* c) { Write(LogType::Error, m, {}, c); }
void Log::Assert(std::string_view m, const VelmarObject* c) { Write(LogType::Assert, m, {}, c); }
void Log::Exception(std::string_view m, const VelmarObject* c) { Write(LogType::Exception, m, {}, c); }

namespace {

void EchoLine(LogType type, std::string_view message, const VelmarObject* context) {
  LogState& s = S();
  if (!s.echo.load(std::memory_order_relaxed) || Rank(type) > s.echoRank.load(std::memory_order_relaxed)) return;
  std::string line = std::string("[") + TypeTag(type) + "] " + std::string(message);
  if (context) line += "  (" + context->ToString() + ")";
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

void Log::Echo(LogType type, std::string_view message) { EchoLine(type, message, nullptr); }

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace, const VelmarObject* context) {
  LogState& s = S();
  std::string msg(message);
  std::string trace(stackTrace);
  // Receivers run outside the lock so that a receiver may log or unregister itself. They hear the line
  // before it is echoed: a line seen on standard error is already in what they keep (the crash report's
  // last lines, the console), even if the process dies right after the echo.
  std::vector<std::shared_ptr<const Receiver>> targets;
  {
    std::lock_guard lock(s.mutex);
    targets.reserve(s.receivers.size());
    for (const Entry& e : s.receivers) targets.push_back(e.fn);
  }
  for (const auto& fn : targets) (*fn)(msg, trace, type);
  EchoLine(type, msg, context);
}

Log::ReceiverId Log::AddReceiver(Receiver receiver) {
  LogState& s = S();
  std::lock_guard lock(s.mutex);
  ReceiverId id = s.nextId++;
  s.receivers.push_back(Entry{id, std::make_shared<const Receiver>(std::move(receiver))});
  return id;
}

void Log::RemoveReceiver(ReceiverId id) {
  LogState& s = S();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.receivers, [id](const Entry& e) { return e.id == id; });
}

void Log::SetEchoToStderr(bool on) noexcept { S().echo.store(on, std::memory_order_relaxed); }

void Log::SetEchoLevel(LogType level) noexcept { S().echoRank.store(Rank(level), std::memory_order_relaxed); }

void Log::ResetForTests() {
  LogState& s = S();
  std::lock_guard lock(s.mutex);
  s.receivers.clear();
  s.echoRank.store(2, std::memory_order_relaxed);
}

}  // namespace velmar
