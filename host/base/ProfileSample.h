// ProfileSample: a named, nested profiler section around a piece of host work
// (timer callbacks, script calls). The debug console's profiler installs the
// sink; until then a sample costs one branch.
#pragma once

#include <string_view>

namespace game {

class ProfileSample {
 public:
  using PushFn = void (*)(std::string_view name);
  using PopFn = void (*)();

  explicit ProfileSample(std::string_view name) {
    if (push_) {
      active_ = true;
      push_(name);
    }
  }
  ~ProfileSample() {
    if (active_ && pop_) pop_();
  }
  ProfileSample(const ProfileSample&) = delete;
  ProfileSample& operator=(const ProfileSample&) = delete;

  /// Installs the profiler (both null to remove it).
  static void SetSink(PushFn push, PopFn pop) noexcept {
    push_ = push;
    pop_ = pop;
  }

 private:
  bool active_ = false;
  static inline PushFn push_ = nullptr;
  static inline PopFn pop_ = nullptr;
};

}  // namespace game
