/*
 * Forwards info and warning lines to an installed console or else to the engine log, while errors
 * go straight to the engine log with a version tag. The console and the version source are atomic
 * pointers, so they can be installed while other threads are logging. Neither is owned here.
 */
#include "host/base/Log.h"

#include <atomic>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace game {

namespace {

std::atomic<LogConsole*> console{nullptr};
std::atomic<Log::VersionSource> versionSource{nullptr};

}  // namespace

void Log::log(std::string_view message) {
  if (LogConsole* c = console.load(std::memory_order_acquire)) {
    c->log(std::string(message));
    return;
  }
  velmar::Log::Message(message);
}

void Log::logWarning(std::string_view message) {
  if (LogConsole* c = console.load(std::memory_order_acquire)) {
    c->logWarning(std::string(message));
    return;
  }
  velmar::Log::Warning(message);
}

void Log::logError(std::string_view message) { velmar::Log::Error(appendVerInfo(message)); }

void Log::logError(std::string_view message, const velmar::VelmarObject* context) {
  velmar::Log::Error(appendVerInfo(message), context);
}

// With no version source and svnver 0, the message "x" becomes "<v:-1.0>x".
std::string Log::appendVerInfo(std::string_view message) {
  VersionSource src = versionSource.load(std::memory_order_acquire);
  // Before the resource loader installs its source the catalogue is "reset": version -1.
  const int32_t version = src ? src() : -1;
  return velmar::Format("<v:{0}.{1}>{2}", version, svnver, message);
}

// The release store pairs with the acquire loads in log and logWarning: a thread that sees the
// pointer also sees the console fully constructed.
void Log::SetConsole(LogConsole* c) noexcept { console.store(c, std::memory_order_release); }
void Log::SetVersionSource(VersionSource source) noexcept { versionSource.store(source, std::memory_order_release); }

void Log::ResetForTests() noexcept {
  svnver = 0;
  console.store(nullptr);
}

}  // namespace game
