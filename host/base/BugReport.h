// BugReport: the one-shot bug report. The first report of a process is logged
// as an error; later ones are dropped so that one failure cannot flood the log.
#pragma once

#include <functional>
#include <string_view>

namespace game {

class BugReport {
 public:
  /// Hears every report, the dropped ones included (`morlune exec` ends a test run on the first).
  using Listener = std::function<void(std::string_view error)>;

  static inline bool happened = false;
  static void Report(std::string_view error);
  /// Installs (or, with an empty one, removes) the listener. Main thread.
  static void SetListener(Listener listener) { listener_ = std::move(listener); }
  static void ResetForTests() noexcept {
    happened = false;
    listener_ = nullptr;
  }

 private:
  static inline Listener listener_;
};

}  // namespace game
