// Player: the frame loop. One frame, in order:
//   1. input and platform messages (pause, focus, queued main-thread work);
//   2. fixed steps: FixedUpdate of every active behaviour, as many steps as the
//      accumulated scaled time asks for (a behaviour's Start runs before its first step);
//   3. Update; then the resumable routines whose wait is over;
//   4. LateUpdate; then the delayed calls (Invoke) that are due;
//   5. UI: layout and mesh rebuilds (hooks registered by the UI layer); then the frame is drawn when a
//      window, a screenshot or a screen capture wants it (FrameRenderer);
//   6. end of frame: objects destroyed this frame go, a pending scene load runs.
// All of it on the main thread. The clock is real, or virtual for tests and
// --virtual-time runs (then each frame advances it by a fixed step).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/loop/Clock.h"

namespace velmar {

class ScriptBehaviour;
class VelmarObject;

class Player {
 public:
  /// Work to run at a given phase of every frame (input feeders, UI rebuilds, I/O pumps).
  /// FixedStep runs after each fixed step's FixedUpdate calls (physics), the others once per frame.
  enum class Phase { Input, FixedStep, PreUpdate, PostLateUpdate, UI, EndOfFrame };
  using Hook = std::function<void()>;
  using HookId = uint64_t;

  /// Starts afresh: destroys every object, forgets hooks, delayed calls and
  /// queued work, resets Time, and uses `clock` from now on (a VirtualClock when null).
  static void Reset(std::unique_ptr<Clock> clock = nullptr);
  /// The virtual clock when the player runs on one, else null.
  [[nodiscard]] static VirtualClock* virtualClock() noexcept;
  [[nodiscard]] static const Clock& clock() noexcept;

  /// Runs one frame at the clock's current time.
  static void RunFrame();
  /// Virtual clock only: advances it by `seconds`, then runs one frame.
  static void Step(double seconds);
  /// Virtual clock only: runs frames of `frameSeconds` until `seconds` have passed.
  static void RunFor(double seconds, double frameSeconds = 1.0 / 60.0);
  /// Runs frames until Application::Quit is called (or `maxFrames` ran, 0 = no limit).
  /// With a virtual clock each frame is `frameSeconds` long; with the real clock
  /// frames are paced to it. Returns the exit code.
  static int Run(double frameSeconds = 1.0 / 60.0, uint64_t maxFrames = 0);

  /// Adds work that runs in `phase` of every frame; returns the id that removes it.
  static HookId AddHook(Phase phase, Hook hook);
  static void RemoveHook(HookId id);

  /// Deterministic I/O, for runs on the virtual clock: each frame first waits
  /// until every web request sent and every I/O operation started before it has
  /// finished, then hands them all over in the order they were started. So every
  /// completion arrives in the frame after its start, whatever the threads' and
  /// the network's timing, and the same content, servers and input give the
  /// same frames on every run. Off by default and after Reset(): tests that
  /// drive a transfer frame by frame see it run. A transfer that never ends
  /// stalls the frame (curl's own timeouts still end failed connections).
  static void SetDeterministicIo(bool on) noexcept;
  [[nodiscard]] static bool deterministicIo() noexcept;

  /// Queues work for the main thread's next frame (safe from any thread).
  static void Post(std::function<void()> work);

  /// Quit was asked for (Application::Quit); the loop stops after this frame.
  [[nodiscard]] static bool quitRequested() noexcept;
  [[nodiscard]] static int exitCode() noexcept;

  /// Real-clock runs: seconds spent inside frames run by Run (the loop's own work, without the waits that pace
  /// it), and how many such frames ran, since the last Reset. Asked inside a frame, the frame so far counts.
  [[nodiscard]] static double busySeconds() noexcept;
  [[nodiscard]] static uint64_t busyFrames() noexcept;

 private:
  friend class ScriptBehaviour;
  friend class SceneObject;
  friend class Application;
  struct State;
  static State& S();

  /// Behaviours in a list where each knows its own index (the `slot` field):
  /// O(1) add and remove. Removal leaves a hole so that a walk in progress
  /// stays valid; holes are squeezed out between phases.
  struct SlotList {
    int32_t ScriptBehaviour::*slot;
    std::vector<ScriptBehaviour*> items;
    bool holes = false;
    void Add(ScriptBehaviour* b);
    void Remove(ScriptBehaviour* b);
    void Squeeze();
    void Clear() {
      items.clear();
      holes = false;
    }
  };

  static void AddToUpdates(ScriptBehaviour* b);
  static void RemoveFromUpdates(ScriptBehaviour* b);
  static void AddRoutineOwner(ScriptBehaviour* b);
  static void RemoveRoutineOwner(ScriptBehaviour* b);
  static void QueueStart(ScriptBehaviour* b);

  struct DelayedCall;
  static void AddDelayedCall(ScriptBehaviour* target, std::string method, double due, double repeat);
  static void CancelDelayedCalls(const ScriptBehaviour* target, const std::string* method);
  static bool HasDelayedCall(const ScriptBehaviour* target, const std::string* method);

  static void QueueDestroy(VelmarObject* obj, double due);
  static void RequestQuit(int code);
  static void QueuePlatformEvent(std::function<void()> event);

  static void RunPendingStarts();
  static void FlushDestroyed();
};

}  // namespace velmar
