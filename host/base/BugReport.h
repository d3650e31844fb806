// BugReport: the one-shot bug report. The first report of a process is logged
// as an error; later ones are dropped so that one failure cannot flood the log.
#pragma once

#include <string_view>

namespace game {

class BugReport {
 public:
  static inline bool happened = false;
  static void Report(std::string_view error);
  static void ResetForTests() noexcept { happened = false; }
};

}  // namespace game
