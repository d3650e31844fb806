// Selectable: base of the UI controls the pointer can operate (buttons, toggles, sliders). It tracks its
// selection state from the pointer (inside, pressed) and the selection, and shows the state through its
// target graphic (a colour tint). A selectable is interactable only while it and every canvas group above it
// allow it; a non-interactable one still catches the pointer ray but does not react.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIBehaviour.h"

namespace velmar {

class FieldTable;
template <typename Holder>
class BasicFieldTable;

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
  VELMAR_OBJECT(Selectable, UIBehaviour)

 public:
  /// The fields templates and Instantiate read and copy (FieldRegistry).
  static void DeclareFields(FieldTable& t);
  /// The numbers are fixed (templates store them).
  enum class Transition : int32_t { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
  enum class SelectionState : int32_t { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };
  /// Tints per state, multiplied by colorMultiplier.
  struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    Color pressedColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
    Color selectedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    Color disabledColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f};
    float colorMultiplier = 1.0f;
    /// Seconds of the cross-fade (taken at once until tweens exist).
    float fadeDuration = 0.1f;

    static void DeclareFields(BasicFieldTable<ColorBlock>& t);
  };

  [[nodiscard]] bool interactable() const noexcept { return interactable_; }
  void SetInteractable(bool on);
  /// The own switch and every canvas group above allow interaction.
  [[nodiscard]] virtual bool IsInteractable() const;

  [[nodiscard]] Transition transition() const noexcept { return transition_; }
  void SetTransition(Transition t);
  [[nodiscard]] const ColorBlock& colors() const noexcept { return colors_; }
  void SetColors(const ColorBlock& c);
  /// The graphic that shows the state; the graphic on the same object unless set.
  [[nodiscard]] Graphic* targetGraphic() const noexcept;
  void SetTargetGraphic(Graphic* g);

  [[nodiscard]] SelectionState currentSelectionState() const;
  [[nodiscard]] bool isPointerInside() const noexcept { return pointerInside_; }
  [[nodiscard]] bool isPointerDown() const noexcept { return pointerDown_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;

 protected:
  void Awake() override;
  /// Catches state changes nobody reports (a canvas group above turned non-interactable). A subclass that
  /// overrides Update calls this one.
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Shows `state` on the target graphic.
  virtual void DoStateTransition(SelectionState state);
  /// Re-evaluates the state and shows it.
  void EvaluateAndTransition();

 private:
  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  Ref<Graphic> targetGraphic_;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  SelectionState shown_ = SelectionState::Normal;  // what the target graphic shows
};

}  // namespace velmar
