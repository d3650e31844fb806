// Progress: the build's progress on standard error — a bar redrawn in place on
// a terminal, one plain line per step otherwise (logs, CI).
#pragma once

#include <cstddef>
#include <string_view>

namespace pack {

class Progress {
 public:
  /// `total` steps; `quiet` shows nothing. Whether stderr is a terminal is asked once here.
  Progress(size_t total, bool quiet);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  /// One step is starting; `label` says what it works on.
  void Step(std::string_view label);
  /// Ends the bar's line (on a terminal); later output starts on a fresh line.
  void Finish();

 private:
  size_t total_;
  size_t done_ = 0;
  bool quiet_;
  bool terminal_;
  bool open_ = false;  // a bar line is on screen without its line end
};

}  // namespace pack
