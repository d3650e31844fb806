#include "apps/morlune-pack/Progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace pack {

namespace {
constexpr size_t kBarWidth = 30;
constexpr size_t kLabelWidth = 48;
}  // namespace

Progress::Progress(size_t total, bool quiet)
    : total_(std::max<size_t>(total, 1)), quiet_(quiet), terminal_(::isatty(STDERR_FILENO) == 1) {}

Progress::~Progress() { Finish(); }

void Progress::Step(std::string_view label) {
  if (quiet_) return;
  done_ = std::min(done_ + 1, total_);
  if (!terminal_) {
    std::fprintf(stderr, "[%zu/%zu] %.*s\n", done_, total_, static_cast<int>(label.size()), label.data());
    return;
  }
  const size_t filled = kBarWidth * done_ / total_;
  std::string bar(filled, '#');
  bar.resize(kBarWidth, '.');
  // The label's tail is what tells paths apart; it is cut at the front.
  size_t cut = label.size() > kLabelWidth ? label.size() - kLabelWidth : 0;
  while (cut < label.size() && (static_cast<unsigned char>(label[cut]) & 0xC0) == 0x80)
    ++cut;  // not inside a UTF-8 sequence
  std::string shown(label.substr(cut));
  std::fprintf(stderr, "\r[%s] %zu/%zu %-*s", bar.c_str(), done_, total_, static_cast<int>(kLabelWidth), shown.c_str());
  std::fflush(stderr);
  open_ = true;
}

void Progress::Finish() {
  if (open_) std::fputc('\n', stderr);
  open_ = false;
}

}  // namespace pack
