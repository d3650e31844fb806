#include "engine/scene/ScriptBehaviour.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/loop/Player.h"
#include "engine/loop/Time.h"
#include "engine/scene/SceneObject.h"

namespace velmar {

ScriptBehaviour::~ScriptBehaviour() {
  // Normally gone through OnBeforeDestroy; a behaviour that was never attached
  // (or whose owner was freed without being destroyed) still leaves the lists.
  if (updateSlot_ >= 0) Player::RemoveFromUpdates(this);
  if (routineSlot_ >= 0) Player::RemoveRoutineOwner(this);
}

void ScriptBehaviour::OnAttached() { Refresh(); }
void ScriptBehaviour::OnActiveChanged() { Refresh(); }
void ScriptBehaviour::OnEnabledChanged() { Refresh(); }

void ScriptBehaviour::Refresh() {
  if (destroying_ || IsDestroyed()) return;
  SceneObject* go = sceneObject();
  bool active = go && go->activeInHierarchy();
  if (active && !awakeCalled_) {
    awakeCalled_ = true;
    Awake();
    if (destroying_ || IsDestroyed()) return;
    active = sceneObject() && sceneObject()->activeInHierarchy();
  }
  bool shouldRun = active && enabled();
  if (shouldRun && !enableCalled_) {
    enableCalled_ = true;
    Player::AddToUpdates(this);
    if (!startCalled_) Player::QueueStart(this);
    OnEnable();
  } else if (!shouldRun && enableCalled_) {
    enableCalled_ = false;
    Player::RemoveFromUpdates(this);
    OnDisable();
  }
  // Deactivating the scene object stops its routines; disabling the behaviour does not.
  if (!(sceneObject() && sceneObject()->activeInHierarchy())) StopAllCoroutines();
}

void ScriptBehaviour::OnBeforeDestroy() {
  if (destroying_) return;
  Ref<ScriptBehaviour> keep(this);
  if (enableCalled_) {
    enableCalled_ = false;
    Player::RemoveFromUpdates(this);
    OnDisable();
  }
  destroying_ = true;
  StopAllCoroutines();
  CancelInvoke();
  if (awakeCalled_) OnDestroy();
  // Calls queued by OnDestroy itself are dropped too.
  CancelInvoke();
}

// ---- delayed calls -------------------------------------------------------------

void ScriptBehaviour::Invoke(std::string_view methodName, float seconds) { InvokeRepeating(methodName, seconds, 0.0f); }

void ScriptBehaviour::InvokeRepeating(std::string_view methodName, float seconds, float repeatRate) {
  if (IsDestroyed() || destroying_) return;
  if (!GetType().FindInvokable(methodName)) {
    Log::Error("Trying to Invoke method: " + GetType().Name() + "." + std::string(methodName) + " couldn't be called.");
    return;
  }
  Player::AddDelayedCall(this, std::string(methodName), static_cast<double>(Time::time()) + std::max(0.0f, seconds),
                         repeatRate > 0 ? repeatRate : 0.0);
}

void ScriptBehaviour::CancelInvoke(std::string_view methodName) {
  std::string name(methodName);
  Player::CancelDelayedCalls(this, &name);
}

void ScriptBehaviour::CancelInvoke() { Player::CancelDelayedCalls(this, nullptr); }

bool ScriptBehaviour::IsInvoking(std::string_view methodName) const {
  std::string name(methodName);
  return Player::HasDelayedCall(this, &name);
}

bool ScriptBehaviour::IsInvoking() const { return Player::HasDelayedCall(this, nullptr); }

// ---- routines ------------------------------------------------------------------

Ref<Coroutine> ScriptBehaviour::StartCoroutine(Routine routine) {
  if (!routine.valid()) return nullptr;
  SceneObject* go = sceneObject();
  if (IsDestroyed() || destroying_ || !go || !go->activeInHierarchy()) {
    Log::Error("Coroutine couldn't be started because the scene object '" + (go ? go->GetName() : std::string()) +
               "' is inactive or destroyed");
    return nullptr;  // `routine` frees the frame
  }
  Ref<Coroutine> c = MakeRef<Coroutine>();
  c->handle_ = routine.Release();
  routines_.push_back(c);
  if (routineSlot_ < 0) Player::AddRoutineOwner(this);
  ResumeOne(c);
  return c;
}

void ScriptBehaviour::ResumeOne(const Ref<Coroutine>& ref) {
  Ref<Coroutine> c = ref;  // `ref` may point into routines_, which the routine can change
  Ref<ScriptBehaviour> keep(this);
  c->running_ = true;
  c->handle_.resume();
  c->running_ = false;
  Routine::promise_type& p = c->handle_.promise();
  if (c->handle_.done()) {
    if (p.error) {
      try {
        std::rethrow_exception(p.error);
      } catch (const std::exception& e) {
        Log::Exception(std::string("Routine failed: ") + e.what(), this);
      }
    }
    c->FreeFrame();
    if (c->awaited_) ResumeWaitersOf(*c);
  } else if (c->stopRequested_) {
    c->FreeFrame();
  } else {
    p.wait.frame = Time::frameCount();
  }
}

void ScriptBehaviour::ResumeWaitersOf(const Coroutine& ended) {
  // A routine waiting on `ended` goes on right away, in this frame, as if the
  // awaited routine had been a call; one that suspended in this very frame
  // keeps to the rule and waits for the next poll.
  const int32_t frame = Time::frameCount();
  for (size_t i = 0; i < routines_.size(); ++i) {
    if (IsDestroyed() || destroying_) return;
    // Looked at in place: ResumeOne holds its own reference to the one it resumes.
    const Coroutine& w = *routines_[i];
    if (!w.handle_ || w.stopRequested_ || w.running_) continue;
    const RoutineWait& wait = w.handle_.promise().wait;
    if (wait.kind != RoutineWait::Kind::Predicate || wait.awaited != &ended || wait.frame >= frame) continue;
    ResumeOne(routines_[i]);
  }
}

void ScriptBehaviour::StepRoutines() {
  // The routines listed when the step begins, in place rather than copied: a copy took and dropped a reference
  // to each routine every frame (two atomic operations apiece, most of a frame with thousands waiting). While
  // the step runs the list only grows (routines started now wait for the next frame); a routine stopped
  // meanwhile stays in its place until the step ends, so none moves under the loop.
  const size_t count = routines_.size();
  const int32_t frame = Time::frameCount();
  ++stepping_;
  for (size_t i = 0; i < count && i < routines_.size(); ++i) {
    Coroutine& c = *routines_[i];
    if (!c.handle_ || c.stopRequested_) continue;
    RoutineWait& w = c.handle_.promise().wait;
    if (w.frame >= frame) continue;  // never resumed in the frame it suspended in
    bool ready = true;
    switch (w.kind) {
      case RoutineWait::Kind::None:
      case RoutineWait::Kind::NextFrame:
        break;
      case RoutineWait::Kind::ScaledTime:
        ready = Time::time() >= w.until;
        break;
      case RoutineWait::Kind::RealTime:
        ready = Time::realtimeSinceStartupAsDouble() >= w.until;
        break;
      case RoutineWait::Kind::Predicate:
        ready = !w.ready || w.ready();
        break;
    }
    if (ready && c.handle_ && !c.stopRequested_) ResumeOne(routines_[i]);
    if (IsDestroyed() || destroying_) break;
  }
  --stepping_;
  if (stepping_ > 0) return;
  std::erase_if(routines_, [](const Ref<Coroutine>& c) { return !c->handle_; });
  if (routines_.empty() && routineSlot_ >= 0) Player::RemoveRoutineOwner(this);
}

void ScriptBehaviour::StopCoroutine(const Ref<Coroutine>& routine) {
  if (routine.Get() == nullptr) return;
  auto it = std::find_if(routines_.begin(), routines_.end(),
                         [&](const Ref<Coroutine>& c) { return c.Get() == routine.Get(); });
  if (it == routines_.end()) return;
  Ref<Coroutine> c = *it;
  c->stopRequested_ = true;
  if (!c->running_) c->FreeFrame();
  // A running routine stays listed until its current step suspends (ResumeOne frees it); during a step of the
  // list, a stopped one stays until the step ends (StepRoutines drops it).
  if (!c->running_ && stepping_ == 0) routines_.erase(std::find(routines_.begin(), routines_.end(), c));
}

void ScriptBehaviour::StopAllCoroutines() {
  if (routines_.empty()) return;
  std::vector<Ref<Coroutine>> all = routines_;
  for (const Ref<Coroutine>& c : all) StopCoroutine(c);
}

size_t ScriptBehaviour::RunningCoroutineCount() const noexcept {
  return static_cast<size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](const Ref<Coroutine>& c) { return c->IsRunning(); }));
}

}  // namespace velmar
