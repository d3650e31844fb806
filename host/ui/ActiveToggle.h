// ActiveToggle, ActiveToggleGroup: a toggle whose look is two objects (one shown while off, one while on)
// instead of a check mark, and the group that keeps exactly one of its toggles on (unless it allows all off)
// and reports the index of the toggle switched on. Tab bars are built from them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"

namespace game {

class ActiveToggleGroup;

class ActiveToggle final : public velmar::UIBehaviour,
                           public velmar::IPointerClickHandler,
                           public velmar::ISubmitHandler {
  VELMAR_OBJECT(ActiveToggle, velmar::UIBehaviour)

 public:
  static void DeclareFields(velmar::FieldTable& t);

  /// Clicks and submits switch it.
  bool interactable = true;
  /// Shown while off / while on; either may be missing.
  velmar::Ref<velmar::Selectable> normalState;
  velmar::Ref<velmar::Selectable> selectedState;
  velmar::Ref<ActiveToggleGroup> m_Group;
  bool m_IsOn = false;

  /// Listeners get the new state after every change.
  [[nodiscard]] velmar::UIEvent<bool>& onValueChanged() noexcept { return onValueChanged_; }

  [[nodiscard]] bool isOn() const noexcept { return m_IsOn; }
  void SetIsOn(bool value) { Set(value, true); }
  [[nodiscard]] ActiveToggleGroup* group() const noexcept { return m_Group.Get(); }
  void SetGroup(ActiveToggleGroup* g) { SetToggleGroup(g, true); }

  /// Leaves the current group and joins `newGroup` (when active); with `setMemberValue` the toggle also
  /// remembers it. A toggle that is on and joins a new group switches the group's others off.
  void SetToggleGroup(ActiveToggleGroup* newGroup, bool setMemberValue);
  /// Changes the state; a group that allows no toggle off turns its last one back on at once.
  void Set(bool value, bool sendCallback = true);
  /// Switches it on, when it is off.
  void SetOn();
  /// Shows the state object of the current state and hides the other.
  void PlayEffect();
  /// What a click or a submit does.
  void InternalToggle();

  void OnPointerClick(velmar::PointerEventData& e) override;
  void OnSubmit(velmar::BaseEventData& e) override;
  // The canvas rebuild hooks: a toggle has nothing to rebuild; kept for scripts that call them.
  void Rebuild(int32_t /*executing*/) {}
  void LayoutComplete() {}
  void GraphicUpdateComplete() {}

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;

 private:
  velmar::UIEvent<bool> onValueChanged_;
};

class ActiveToggleGroup final : public velmar::UIBehaviour {
  VELMAR_OBJECT(ActiveToggleGroup, velmar::UIBehaviour)

 public:
  static void DeclareFields(velmar::FieldTable& t);

  /// Called with the index of the toggle switched on, once per change of the selected toggle.
  std::function<void(int32_t)> onValueChanged;
  bool m_AllowSwitchOff = false;
  /// In registration order: a toggle's index is its place here.
  std::vector<velmar::Ref<ActiveToggle>> m_Toggles;
  velmar::Ref<ActiveToggle> m_lastToggle;

  [[nodiscard]] bool allowSwitchOff() const noexcept { return m_AllowSwitchOff; }
  void SetAllowSwitchOff(bool on) noexcept { m_AllowSwitchOff = on; }
  /// Index of the first toggle that is on, or -1.
  [[nodiscard]] int32_t Selected() const;
  /// Switches toggle `index` on; any other index switches the current one off (if the group allows it).
  void SetSelected(int32_t index);

  /// Switches every other toggle off and reports `toggle`'s index when it is a new selection. Throws
  /// std::invalid_argument "Toggle {0} is not part of ToggleGroup {1}" for a toggle outside the group.
  void NotifyToggleOn(ActiveToggle* toggle);
  void RegisterToggle(ActiveToggle* toggle);
  void UnregisterToggle(ActiveToggle* toggle);
  [[nodiscard]] bool AnyTogglesOn() const;
  [[nodiscard]] std::vector<velmar::Ref<ActiveToggle>> ActiveToggles() const;
  void SetAllTogglesOff();
  /// The toggle at `index`, or null.
  [[nodiscard]] ActiveToggle* GetToggle(int32_t index) const;
  [[nodiscard]] bool isValidIndex(int32_t index) const noexcept;
  void ValidateToggleIsInGroup(ActiveToggle* toggle) const;

 protected:
  void Start() override;
  void ReleaseReferences() override;
};

}  // namespace game
