// ScriptBehaviour: base of components with a life cycle driven by the frame
// loop. Order of calls: Awake (once, when first active), OnEnable, Start
// (before the first FixedUpdate/Update), then per frame FixedUpdate*, Update,
// LateUpdate; OnDisable when disabled or deactivated; OnDestroy once at the end.
// Also runs resumable routines and delayed calls of its methods by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/loop/Routine.h"
#include "engine/scene/Behaviour.h"

namespace velmar {

class Player;

class ScriptBehaviour : public Behaviour {
  VELMAR_OBJECT(ScriptBehaviour, Behaviour)

 public:
  ~ScriptBehaviour() override;

  // Life-cycle handlers; all run on the main thread.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  /// Calls the method registered under `methodName` (DeclareInvokables) after
  /// `seconds` of scaled game time. An unknown name logs an error and does nothing.
  void Invoke(std::string_view methodName, float seconds);
  /// Like Invoke, then again every `repeatRate` seconds until cancelled.
  void InvokeRepeating(std::string_view methodName, float seconds, float repeatRate);
  /// Cancels pending calls of `methodName` on this behaviour.
  void CancelInvoke(std::string_view methodName);
  /// Cancels every pending call on this behaviour.
  void CancelInvoke();
  [[nodiscard]] bool IsInvoking(std::string_view methodName) const;
  [[nodiscard]] bool IsInvoking() const;

  /// Starts a routine: it runs now up to its first suspension, then once per
  /// frame while its scene object is active. Returns null (and logs) when the
  /// scene object is inactive or the behaviour destroyed.
  Ref<Coroutine> StartCoroutine(Routine routine);
  /// Stops one routine started here; its frame is freed.
  void StopCoroutine(const Ref<Coroutine>& routine);
  void StopAllCoroutines();
  /// Number of routines that are still running.
  [[nodiscard]] size_t RunningCoroutineCount() const noexcept;

  [[nodiscard]] bool awakeCalled() const noexcept { return awakeCalled_; }
  [[nodiscard]] bool startCalled() const noexcept { return startCalled_; }

 protected:
  void OnAttached() override;
  void OnActiveChanged() override;
  void OnEnabledChanged() override;
  void OnBeforeDestroy() override;

 private:
  friend class Player;
  void Refresh();  // brings the life-cycle state in line with enabled/active
  void StepRoutines();
  void ResumeOne(const Ref<Coroutine>& c);
  void ResumeWaitersOf(const Coroutine& ended);

  bool awakeCalled_ = false;
  bool startCalled_ = false;
  bool enableCalled_ = false;  // OnEnable ran and no OnDisable since: in the player's update list
  bool destroying_ = false;
  int32_t updateSlot_ = -1;   // index in the player's update list, -1 when not in it
  int32_t routineSlot_ = -1;  // index in the player's routine-owner list
  int32_t stepping_ = 0;      // StepRoutines is running over routines_ (which then only grows)
  std::vector<Ref<Coroutine>> routines_;
};

}  // namespace velmar
