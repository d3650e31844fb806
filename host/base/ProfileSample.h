// ProfileSample: a named, nested profiler section around a piece of host work
// (timer callbacks, the VM step). The debug console's profiler installs the
// sink while its window is shown; otherwise a sample costs one branch. Host code
// opens one with MORLUNE_PROFILE_SAMPLE(name), which a build with
// MORLUNE_NO_PROFILING defined compiles to nothing.
#pragma once

#include <string_view>

namespace game {

class ProfileSample {
 public:
  using PushFn = void (*)(std::string_view name);
  using PopFn = void (*)();

  explicit ProfileSample(std::string_view name) {
    // One load and one branch while no profiler listens. The pop is taken with the push, so a sink
    // removed inside the section still closes what it opened.
    if (const PushFn push = push_) [[unlikely]] {
      end_ = pop_;
      push(name);
    }
  }
  ~ProfileSample() {
    if (end_) [[unlikely]]
      end_();
  }
  ProfileSample(const ProfileSample&) = delete;
  ProfileSample& operator=(const ProfileSample&) = delete;

  /// Installs the profiler (both null to remove it).
  static void SetSink(PushFn push, PopFn pop) noexcept {
    push_ = push;
    pop_ = pop;
  }

 private:
  PopFn end_ = nullptr;
  static inline PushFn push_ = nullptr;
  static inline PopFn pop_ = nullptr;
};

}  // namespace game

#define MORLUNE_PROFILE_SAMPLE_JOIN2(a, b) a##b
#define MORLUNE_PROFILE_SAMPLE_JOIN(a, b) MORLUNE_PROFILE_SAMPLE_JOIN2(a, b)
#ifdef MORLUNE_NO_PROFILING
#define MORLUNE_PROFILE_SAMPLE(name) ((void)0)
#else
/// A profiler section from here to the end of the enclosing scope.
#define MORLUNE_PROFILE_SAMPLE(name) \
  const ::game::ProfileSample MORLUNE_PROFILE_SAMPLE_JOIN(morluneProfileSample, __LINE__)(name)
#endif
