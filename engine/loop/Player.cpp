/*
 * Runs the main-thread frame loop and owns the queues it drains: behaviours to update, pending
 * starts, delayed calls, destructions, hooks and posted work. Everything sits in one static State
 * that RunFrame walks in a fixed order, and handlers called on the way may add to the very lists
 * being worked on. For that reason the lists are swapped out, copied, or walked by index up to a
 * size taken beforehand. Reset, Step, RunFor and Run all rest on the State's clock, and a virtual
 * clock moves only when Step advances it. Posted work alone is guarded by a mutex.
 */
#include "engine/loop/Player.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Type.h"
#include "engine/input/Input.h"
#include "engine/loop/AsyncOperation.h"
#include "engine/loop/IoWorker.h"
#include "engine/loop/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Prefs.h"
#include "engine/render/FrameMeshes.h"
#include "engine/render/FrameRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIUpdates.h"

namespace velmar {

// One queued call by method name. The Ref keeps the target's memory valid after its destruction,
// so the loop can still ask IsDestroyed(). `seq` breaks ties between equal due times and marks
// which calls existed when a frame's pass began.
struct Player::DelayedCall {
  Ref<ScriptBehaviour> target;
  std::string method;
  double due;
  double repeat;
  uint64_t seq;
};

struct Player::State {
  std::unique_ptr<Clock> clock = std::make_unique<VirtualClock>();
  // The same object as `clock`, or null when that is not a VirtualClock; both must be replaced
  // together.
  VirtualClock* virtualClock = static_cast<VirtualClock*>(clock.get());
  double lastFrameTime = 0;

  // Behaviours that are enabled and active, in the order they were enabled.
  SlotList updates{&ScriptBehaviour::updateSlot_};
  // Behaviours with running routines.
  SlotList routineOwners{&ScriptBehaviour::routineSlot_};
  int walking = 0;
  std::vector<Ref<ScriptBehaviour>> pendingStarts;

  std::vector<DelayedCall> delayed;
  uint64_t nextSeq = 1;

  struct PendingDestroy {
    Ref<VelmarObject> obj;
    double due;
  };
  std::vector<PendingDestroy> destroyQueue;

  struct HookEntry {
    HookId id;
    Phase phase;
    Hook fn;
  };
  std::vector<HookEntry> hooks;
  HookId nextHook = 1;

  // Guards `posted` only. `platformEvents` and the other queues are used without a lock, so they
  // belong to the main thread.
  std::mutex postMutex;
  std::vector<std::function<void()>> posted;
  std::vector<std::function<void()>> platformEvents;

  bool quit = false;
  int exitCode = 0;
  bool deterministicIo = false;

  // Real time spent inside frames run by Run on the real clock, and their count.
  double busySeconds = 0;
  uint64_t busyFrames = 0;
  // True while Run is inside a real-clock frame; `busyFrameBegin` has a meaning only then.
  bool inBusyFrame = false;
  std::chrono::steady_clock::time_point busyFrameBegin;
};

Player::State& Player::S() {
  static State s;
  return s;
}

void Player::Reset(std::unique_ptr<Clock> clock) {
  State& s = S();
  SceneManager::Reset();
  Input::Reset();
  UIUpdates::Reset();
  FrameMeshes::Clear();
  // Cleared after the resets above, so whatever those queue on their way is dropped too.
  s.destroyQueue.clear();
  s.delayed.clear();
  s.pendingStarts.clear();
  // `nextHook` is not set back, so an id handed out before this reset cannot remove a hook added
  // after it.
  s.hooks.clear();
  {
    std::lock_guard lock(s.postMutex);
    s.posted.clear();
  }
  s.platformEvents.clear();
  s.updates.Clear();
  s.routineOwners.Clear();
  s.clock = clock ? std::move(clock) : std::make_unique<VirtualClock>();
  // Null for any other clock; Run and Step tell the two modes apart by this pointer.
  s.virtualClock = dynamic_cast<VirtualClock*>(s.clock.get());
  s.lastFrameTime = s.clock->Now();
  s.quit = false;
  s.exitCode = 0;
  s.deterministicIo = false;
  s.busySeconds = 0;
  s.busyFrames = 0;
  s.inBusyFrame = false;
  Time::state() = Time::State{};
}

void Player::SetDeterministicIo(bool on) noexcept { S().deterministicIo = on; }
bool Player::deterministicIo() noexcept { return S().deterministicIo; }

VirtualClock* Player::virtualClock() noexcept { return S().virtualClock; }
const Clock& Player::clock() noexcept { return *S().clock; }
bool Player::quitRequested() noexcept { return S().quit; }
double Player::busySeconds() noexcept {
  const State& s = S();
  if (!s.inBusyFrame) return s.busySeconds;
  return s.busySeconds + std::chrono::duration<double>(std::chrono::steady_clock::now() - s.busyFrameBegin).count();
}
uint64_t Player::busyFrames() noexcept { return S().busyFrames; }
int Player::exitCode() noexcept { return S().exitCode; }

// ---- lists -----------------------------------------------------------------------

void Player::SlotList::Add(ScriptBehaviour* b) {
  int32_t& at = b->*slot;
  // A slot of 0 or more means already listed, so adding twice keeps a single entry.
  if (at >= 0) return;
  at = static_cast<int32_t>(items.size());
  items.push_back(b);
}

void Player::SlotList::Remove(ScriptBehaviour* b) {
  int32_t& at = b->*slot;
  if (at < 0) return;
  // Nulled, not erased: erasing would shift later entries under a walk in progress and make their
  // stored indices wrong.
  items[static_cast<size_t>(at)] = nullptr;
  at = -1;
  holes = true;
}

// Closes the holes, keeping the order, and rewrites each moved behaviour's slot. With items {A,
// null, C}, C moves from index 2 to 1 and its slot becomes 1. Must not run during a walk, since
// entries change index.
void Player::SlotList::Squeeze() {
  if (!holes) return;
  size_t out = 0;
  for (ScriptBehaviour* b : items) {
    if (!b) continue;
    b->*slot = static_cast<int32_t>(out);
    // `out` never passes the read position, so no unread entry is overwritten.
    items[out++] = b;
  }
  items.resize(out);
  holes = false;
}

void Player::AddToUpdates(ScriptBehaviour* b) { S().updates.Add(b); }
void Player::RemoveFromUpdates(ScriptBehaviour* b) { S().updates.Remove(b); }
void Player::AddRoutineOwner(ScriptBehaviour* b) { S().routineOwners.Add(b); }
void Player::RemoveRoutineOwner(ScriptBehaviour* b) { S().routineOwners.Remove(b); }

void Player::QueueStart(ScriptBehaviour* b) { S().pendingStarts.emplace_back(b); }

void Player::RunPendingStarts() {
  State& s = S();
  // Start handlers may enable more behaviours; those start in this same pass.
  while (!s.pendingStarts.empty()) {
    std::vector<Ref<ScriptBehaviour>> batch;
    // Swapped out first, because Start may queue more and would otherwise grow the vector being
    // walked.
    batch.swap(s.pendingStarts);
    for (const Ref<ScriptBehaviour>& b : batch) {
      // A skipped entry is gone: a behaviour that is not enabled now has to be queued again to get
      // its Start.
      if (b->IsDestroyed() || b->startCalled_ || !b->enableCalled_) continue;
      // Set before the call, so a duplicate entry cannot start the behaviour a second time.
      b->startCalled_ = true;
      b->Start();
    }
  }
}

// ---- delayed calls -----------------------------------------------------------

void Player::AddDelayedCall(ScriptBehaviour* target, std::string method, double due, double repeat) {
  State& s = S();
  s.delayed.push_back(DelayedCall{Ref<ScriptBehaviour>(target), std::move(method), due, repeat, s.nextSeq++});
}

// A null `method` cancels every call of the target.
void Player::CancelDelayedCalls(const ScriptBehaviour* target, const std::string* method) {
  std::erase_if(S().delayed,
                [&](const DelayedCall& d) { return d.target.Get() == target && (!method || d.method == *method); });
}

// A one-shot call leaves the list before it runs, so asking from inside it does not count that
// call itself.
bool Player::HasDelayedCall(const ScriptBehaviour* target, const std::string* method) {
  const auto& list = S().delayed;
  return std::any_of(list.begin(), list.end(), [&](const DelayedCall& d) {
    return d.target.Get() == target && (!method || d.method == *method);
  });
}

// ---- destruction, quit, posted work ----------------------------------------------

void Player::QueueDestroy(VelmarObject* obj, double due) {
  State& s = S();
  // An object is queued once, and the first request's due time stands.
  for (const auto& d : s.destroyQueue) {
    if (d.obj.Get() == obj) return;
  }
  s.destroyQueue.push_back({Ref<VelmarObject>(obj), due});
}

void Player::FlushDestroyed() {
  State& s = S();
  const double now = Time::time();
  // OnDestroy handlers may destroy more; a few passes settle it, the rest waits
  // for the next frame so that a chain of destructions cannot hang the loop.
  for (int pass = 0; pass < 8; ++pass) {
    std::vector<State::PendingDestroy> due;
    for (auto it = s.destroyQueue.begin(); it != s.destroyQueue.end();) {
      if (it->due <= now) {
        // Moved out before anything is destroyed, since handlers may append to `destroyQueue` and
        // invalidate its iterators.
        due.push_back(std::move(*it));
        it = s.destroyQueue.erase(it);
      } else {
        ++it;
      }
    }
    if (due.empty()) return;
    for (const auto& d : due) {
      // An earlier entry of this batch may have destroyed this object already; the Ref keeps it
      // valid for the check.
      if (!d.obj->IsDestroyed()) d.obj->DestroyInternal();
    }
  }
}

// Only sets the flag, so the current frame still runs to its end. The last code given wins.
void Player::RequestQuit(int code) {
  State& s = S();
  s.quit = true;
  s.exitCode = code;
}

void Player::QueuePlatformEvent(std::function<void()> event) { S().platformEvents.push_back(std::move(event)); }

void Player::Post(std::function<void()> work) {
  State& s = S();
  std::lock_guard lock(s.postMutex);
  s.posted.push_back(std::move(work));
}

Player::HookId Player::AddHook(Phase phase, Hook hook) {
  State& s = S();
  HookId id = s.nextHook++;
  s.hooks.push_back({id, phase, std::move(hook)});
  return id;
}

void Player::RemoveHook(HookId id) {
  std::erase_if(S().hooks, [id](const State::HookEntry& h) { return h.id == id; });
}

// ---- the frame ------------------------------------------------------------------

namespace {

// Walks by index because `fn` may append to the list and reallocate it. Null entries are holes
// left by Remove; behaviours whose Start has not run are passed over.
template <typename Fn>
void ForEachUpdating(std::vector<ScriptBehaviour*>& list, Fn fn) {
  const size_t n = list.size();  // behaviours enabled during the walk start next time
  for (size_t i = 0; i < n; ++i) {
    ScriptBehaviour* b = list[i];
    if (!b || !b->startCalled()) continue;
    // Holds the behaviour through its own callback, which may drop the last other reference.
    Ref<ScriptBehaviour> keep(b);
    fn(*b);
  }
}

}  // namespace

void Player::RunFrame() {
  State& s = S();
  Time::State& t = Time::state();
  // Hooks run from a copy, in the order they were added, so a hook may add or remove hooks. Such a
  // change takes effect the next time the phase runs.
  auto runHooks = [&s](Phase phase) {
    std::vector<Hook> hooks;
    for (const auto& h : s.hooks) {
      if (h.phase == phase) hooks.push_back(h.fn);
    }
    for (const Hook& h : hooks) h();
  };
  auto squeeze = [&s] {
    s.updates.Squeeze();
    s.routineOwners.Squeeze();
  };

  // Clocks.
  const double now = s.clock->Now();
  // The first frame's delta counts from Reset(), so Step(dt) always advances game time by dt.
  double raw = std::max(0.0, now - s.lastFrameTime);
  // Follows the clock even if it stepped back; the delta is then 0 and not negative.
  s.lastFrameTime = now;
  t.frameCount++;
  t.unscaledDeltaTime = raw;
  t.unscaledTime = now;
  // The cap applies before the scale: a raw 0.5 s with a maximum of 0.1 and a time scale of 2
  // gives 0.2 s, while the unscaled delta stays 0.5.
  t.deltaTime = std::min(raw, static_cast<double>(t.maximumDeltaTime)) * t.timeScale;
  t.time += t.deltaTime;

  // What the last frame drew without renderers is its own; this frame's updates draw anew.
  FrameMeshes::Clear();

  // 1. Input and platform messages; finished I/O hands its results over here.
  squeeze();
  if (s.deterministicIo) {
    // Everything started before this frame ends now, so the handover below takes all of it.
    WebRequest::WaitForInFlight();
    IoWorker::WaitIdle();
  }
  WebRequest::PumpCompletions();
  // Before routines poll keepWaiting, so a routine resumes in the frame its operation completes.
  AsyncOperation::PumpCompletions();
  runHooks(Phase::Input);
  FrameRenderer::PollWindow();
  Input::Update(now);
  EventSystem::UpdateCurrent();
  {
    std::vector<std::function<void()>> posted;
    {
      std::lock_guard lock(s.postMutex);
      // Only the swap is under the lock. Work that calls Post would otherwise deadlock; what it
      // posts runs next frame.
      posted.swap(s.posted);
    }
    for (auto& w : posted) w();
  }
  {
    std::vector<std::function<void()>> events;
    events.swap(s.platformEvents);
    for (auto& e : events) e();
  }
  RunPendingStarts();

  // 2. Fixed steps.
  squeeze();
  const double savedDelta = t.deltaTime;
  const double savedTime = t.time;
  // With a step of 0.02, fixedTime 0.04 and time 0.075, one step runs to 0.06; the next would
  // reach 0.08, so the rest carries over. The 1e-9 keeps rounding from delaying a step that falls
  // exactly on time. A step length of 0 turns fixed steps off.
  while (t.fixedDeltaTime > 0 && t.fixedTime + t.fixedDeltaTime <= t.time + 1e-9) {
    t.fixedTime += t.fixedDeltaTime;
    t.inFixedStep = true;
    // FixedUpdate and the FixedStep hooks read the step length as the delta; the frame's own value
    // returns after the loop.
    t.deltaTime = t.fixedDeltaTime;
    ForEachUpdating(s.updates.items, [](ScriptBehaviour& b) {
      if (b.isActiveAndEnabled()) b.FixedUpdate();
    });
    runHooks(Phase::FixedStep);
    t.inFixedStep = false;
    RunPendingStarts();
  }
  t.deltaTime = savedDelta;
  t.time = savedTime;

  // 3. Update, then routines.
  runHooks(Phase::PreUpdate);
  RunPendingStarts();
  squeeze();
  ForEachUpdating(s.updates.items, [](ScriptBehaviour& b) {
    if (b.isActiveAndEnabled()) b.Update();
  });
  {
    // Owners added during this walk are first stepped next frame.
    const size_t n = s.routineOwners.items.size();
    for (size_t i = 0; i < n; ++i) {
      if (ScriptBehaviour* b = s.routineOwners.items[i]) {
        Ref<ScriptBehaviour> keep(b);
        b->StepRoutines();
      }
    }
  }

  // 4. LateUpdate, then due delayed calls (only those queued before this point).
  ForEachUpdating(s.updates.items, [](ScriptBehaviour& b) {
    if (b.isActiveAndEnabled()) b.LateUpdate();
  });
  {
    // Calls queued from here on, repeats included, get a `seq` at or above this limit, so a call
    // that requeues itself cannot keep the loop going.
    const uint64_t seqLimit = s.nextSeq;
    for (;;) {
      auto it = std::min_element(s.delayed.begin(), s.delayed.end(), [&](const DelayedCall& a, const DelayedCall& b) {
        // Due calls sort first, then by due time, then by age. At time 2.0 with a limit of 10, a
        // call due at 1.5 with seq 3 beats one due at 1.0 with seq 12, which must wait.
        bool aDue = a.seq < seqLimit && a.due <= t.time, bDue = b.seq < seqLimit && b.due <= t.time;
        if (aDue != bDue) return aDue;
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
      });
      // The smallest element is not due, so none is.
      if (it == s.delayed.end() || it->seq >= seqLimit || it->due > t.time) break;
      // A copy, because the entry may be erased below and the method called may change the list.
      DelayedCall call = *it;
      if (call.repeat > 0) {
        // Counted from the old due time, so lateness does not add up: a 0.5 s repeat due at 1.0
        // but run at 1.02 is next due at 1.5.
        it->due += call.repeat;
        it->seq = s.nextSeq++;  // a repeat waits for the next frame at the earliest
      } else {
        s.delayed.erase(it);
      }
      if (call.target->IsDestroyed()) continue;
      if (const InvokableTable::Call* fn = call.target->GetType().FindInvokable(call.method)) (*fn)(*call.target);
    }
    // Also drops calls not yet due, which would hold their destroyed targets in memory until then.
    std::erase_if(s.delayed, [](const DelayedCall& d) { return d.target->IsDestroyed(); });
  }
  // Particles move after every behaviour moved their emitters and changed their settings this frame.
  ParticleSystem::SimulateAll(static_cast<float>(t.deltaTime), static_cast<float>(t.unscaledDeltaTime));
  runHooks(Phase::PostLateUpdate);
  // Sound keeps real time whatever the time scale, as players expect of music and effects.
  AudioMixer::Update(t.unscaledDeltaTime);

  // 5. UI.
  UIUpdates::Run();
  runHooks(Phase::UI);
  FrameRenderer::EndOfUIPhase();

  // 6. End of frame.
  FlushDestroyed();
  SceneManager::ProcessPendingLoad();
  runHooks(Phase::EndOfFrame);
  if (s.quit) {
    ForEachUpdating(s.updates.items, [](ScriptBehaviour& b) { b.OnApplicationQuit(); });
  }
}

void Player::Step(double seconds) {
  State& s = S();
  assert(s.virtualClock && "Player::Step needs the virtual clock");
  s.virtualClock->Advance(seconds);
  RunFrame();
}

void Player::RunFor(double seconds, double frameSeconds) {
  assert(frameSeconds > 0 && "frame length must be positive");
  // The margin keeps rounding from adding a frame. Frames are not shortened to fit: 1.0 s in
  // frames of 0.3 runs four and ends at 1.2.
  const double end = S().clock->Now() + seconds - 1e-9;
  while (S().clock->Now() < end && !S().quit) Step(frameSeconds);
}

int Player::Run(double frameSeconds, uint64_t maxFrames) {
  State& s = S();
  uint64_t frames = 0;
  auto next = std::chrono::steady_clock::now();
  while (!s.quit && (maxFrames == 0 || frames < maxFrames)) {
    if (s.virtualClock) {
      Step(frameSeconds);
    } else {
      s.busyFrameBegin = std::chrono::steady_clock::now();
      s.inBusyFrame = true;
      RunFrame();
      s.inBusyFrame = false;
      s.busySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - s.busyFrameBegin).count();
      ++s.busyFrames;
      // Deadlines advance from the previous deadline, not from now, so a late frame is caught up.
      // With 16 ms frames, one that takes 40 ms is followed without sleep until the frames reach
      // the schedule again.
      next +=
          std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(frameSeconds));
      std::this_thread::sleep_until(next);
    }
    ++frames;
  }
  // A run that ends by `maxFrames` does not save. A failed save is only logged and leaves the exit
  // code as it is.
  if (s.quit) {
    if (std::string err = Prefs::Save(); !err.empty()) Log::Warning("Prefs not saved: " + err);
  }
  return s.exitCode;
}

}  // namespace velmar
