// Resumable routines: C++20 coroutines that a ScriptBehaviour runs across
// frames. A routine function returns `Routine` and suspends with
//   co_await NextFrame{};              // resume next frame, after Update
//   co_await WaitForSeconds{1.5f};     // scaled game time
//   co_await WaitForSecondsRealtime{1}; // real time
//   co_await WaitUntil{[&] { return ready; }};
//   co_await WaitFor(op);              // anything with keepWaiting(), polled once per frame
//   co_await behaviour->StartCoroutine(Other()); // until that routine ends
// Start one with ScriptBehaviour::StartCoroutine; it runs at once up to its
// first suspension.
//
// @warning GCC 12 miscompiles a capturing lambda written inside a co_await
// expression (`co_await WaitUntil{[ref] {...}}` sees its captures as null).
// Build the wait object in an ordinary function and co_await its result. Stopping it, or destroying or deactivating its
// owner, frees its frame (locals are destroyed, nothing after the co_await runs).
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

class ScriptBehaviour;
class Coroutine;

/// What a suspended routine waits for; checked once per frame by its scheduler.
struct RoutineWait {
  enum class Kind { None, NextFrame, ScaledTime, RealTime, Predicate };
  Kind kind = Kind::None;
  double until = 0;             // ScaledTime: Time::time; RealTime: realtimeSinceStartup
  std::function<bool()> ready;  // Predicate: resume when it returns true
  int32_t frame = 0;            // frame in which the routine suspended
  // Predicate on a routine's end: that routine, so that its end can resume the
  // waiter at once (in the same frame) instead of at the next poll.
  const Coroutine* awaited = nullptr;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;

    Routine get_return_object() noexcept { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() noexcept = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  [[nodiscard]] bool valid() const noexcept { return static_cast<bool>(handle_); }
  /// Hands the frame over to a scheduler.
  [[nodiscard]] Handle Release() noexcept { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) noexcept : handle_(h) {}
  void Destroy() noexcept {
    if (handle_) std::exchange(handle_, {}).destroy();
  }
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Resume in the next frame.
struct NextFrame {
  detail::WaitAwaiter operator co_await() const noexcept { return {{RoutineWait::Kind::NextFrame, 0, {}}}; }
};

/// Resume once `seconds` of scaled game time have passed.
struct WaitForSeconds {
  float seconds;
  detail::WaitAwaiter operator co_await() const;
};

/// Resume once `seconds` of real time have passed (not affected by timeScale).
struct WaitForSecondsRealtime {
  float seconds;
  detail::WaitAwaiter operator co_await() const;
};

/// Resume in the first frame where `pred` returns true (checked once per frame).
struct WaitUntil {
  std::function<bool()> pred;
  detail::WaitAwaiter operator co_await() && { return {{RoutineWait::Kind::Predicate, 0, std::move(pred)}}; }
};

/// Types that a routine can wait on: anything that answers keepWaiting().
template <typename T>
concept WaitObject = requires(T& t) {
  { t.keepWaiting() } -> std::convertible_to<bool>;
};

/// Waits on a reference-counted wait object; the routine keeps it alive while waiting.
template <WaitObject T>
[[nodiscard]] detail::WaitAwaiter WaitFor(Ref<T> obj) {
  return {{RoutineWait::Kind::Predicate, 0, [o = std::move(obj)] { return o.Get() == nullptr || !o->keepWaiting(); }}};
}

/// A started routine. Keep the reference to stop it or to wait for it.
class Coroutine final : public VelmarObject {
  VELMAR_OBJECT(Coroutine, VelmarObject)

 public:
  Coroutine() = default;
  ~Coroutine() override;

  /// True until the routine returns, fails or is stopped.
  [[nodiscard]] bool IsRunning() const noexcept { return static_cast<bool>(handle_) && !stopRequested_; }
  [[nodiscard]] bool keepWaiting() const noexcept { return IsRunning(); }
  detail::WaitAwaiter operator co_await();

 private:
  friend class ScriptBehaviour;
  friend class RoutineScheduler;
  Routine::Handle handle_;
  bool running_ = false;        // inside resume(): the frame must not be destroyed now
  bool stopRequested_ = false;  // stop once the current step suspends
  bool awaited_ = false;        // some routine co_awaited this one: its end resumes that one
  void FreeFrame() noexcept;
};

/// `co_await StartCoroutine(...)`: waits until that routine ends (at once when it is null).
inline detail::WaitAwaiter operator co_await(const Ref<Coroutine>& c) {
  if (c.Get() == nullptr) return {{RoutineWait::Kind::None, 0, {}}};
  return c->operator co_await();
}

}  // namespace velmar
