// Toggle: a selectable that switches between on and off when it is clicked or submitted, shown by its
// `graphic` (a check mark) being visible or not. In a ToggleGroup it is one of a set of which at most one is
// on (exactly one, unless the group allows all off).
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIEvent.h"

namespace velmar {

class FieldTable;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  VELMAR_OBJECT(Toggle, Selectable)

 public:
  static void DeclareFields(FieldTable& t);
  /// How the check mark appears. The numbers are fixed (templates store them).
  enum class ToggleTransition : int32_t { None = 0, Fade = 1 };

  ~Toggle() override;

  /// Listeners get the new state after every change that asked for callbacks; main thread.
  [[nodiscard]] UIEvent<bool>& onValueChanged() noexcept { return onValueChanged_; }

  [[nodiscard]] bool isOn() const noexcept { return isOn_; }
  /// Set(value, true).
  void SetIsOn(bool value) { Set(value, true); }
  /// Sets the state without telling the listeners.
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  /// Changes the state. In a group that allows no toggle off, switching the last one off is refused.
  void Set(bool value, bool sendCallback);

  [[nodiscard]] ToggleGroup* group() const noexcept;
  /// Leaves the current group and joins `g` (null: none).
  void SetGroup(ToggleGroup* g);

  /// The check mark; hidden while off. Null draws nothing of the state.
  [[nodiscard]] Graphic* graphic() const noexcept;
  void SetGraphic(Graphic* g);
  [[nodiscard]] ToggleTransition toggleTransition() const noexcept { return toggleTransition_; }
  void SetToggleTransition(ToggleTransition t) noexcept { toggleTransition_ = t; }

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  /// A destroyed widget lets go of its listeners and of what it points at (its refs are accessor fields,
  /// which the base cannot clear): listeners that capture it would otherwise keep it alive.
  void ReleaseReferences() override;

 private:
  friend class ToggleGroup;
  void InternalToggle();
  void PlayEffect();
  /// Registers with `g` while active; a toggle that is on and joins tells the group.
  void JoinGroup(ToggleGroup* g);

  bool isOn_ = false;
  Ref<Graphic> graphic_;
  Ref<ToggleGroup> group_;
  ToggleTransition toggleTransition_ = ToggleTransition::Fade;
  UIEvent<bool> onValueChanged_;
};

}  // namespace velmar
