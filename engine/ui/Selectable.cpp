#include "engine/ui/Selectable.h"

#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIEnumNames.h"

namespace velmar {

void Selectable::Awake() {
  if (!targetGraphic_) targetGraphic_ = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() { EvaluateAndTransition(); }

void Selectable::Update() {
  if (currentSelectionState() != shown_) EvaluateAndTransition();
}

void Selectable::OnDisable() {
  pointerInside_ = pointerDown_ = false;
  DoStateTransition(SelectionState::Normal);
}

void Selectable::SetInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  EvaluateAndTransition();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::GroupsAllowInteraction(transform()); }

void Selectable::SetTransition(Transition t) {
  transition_ = t;
  EvaluateAndTransition();
}

void Selectable::SetColors(const ColorBlock& c) {
  colors_ = c;
  EvaluateAndTransition();
}

Graphic* Selectable::targetGraphic() const noexcept {
  return targetGraphic_.IsAlive() ? targetGraphic_.Get() : nullptr;
}

void Selectable::SetTargetGraphic(Graphic* g) {
  targetGraphic_ = Ref<Graphic>(g);
  EvaluateAndTransition();
}

Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  EventSystem* es = EventSystem::current();
  if (es && sceneObject() && es->currentSelectedGameObject() == sceneObject()) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition() {
  if (!IsActive()) return;
  DoStateTransition(currentSelectionState());
}

void Selectable::DoStateTransition(SelectionState state) {
  shown_ = state;
  Graphic* g = targetGraphic();
  if (transition_ != Transition::ColorTint || !g) return;
  Color tint = colors_.normalColor;
  switch (state) {
    case SelectionState::Normal:
      break;
    case SelectionState::Highlighted:
      tint = colors_.highlightedColor;
      break;
    case SelectionState::Pressed:
      tint = colors_.pressedColor;
      break;
    case SelectionState::Selected:
      tint = colors_.selectedColor;
      break;
    case SelectionState::Disabled:
      tint = colors_.disabledColor;
      break;
  }
  g->CrossFadeColor(tint * colors_.colorMultiplier, colors_.fadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  if (IsInteractable()) {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(sceneObject());
  }
  pointerDown_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  pointerDown_ = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  EvaluateAndTransition();
}

void Selectable::ColorBlock::DeclareFields(StructFieldTable<ColorBlock>& t) {
  t.Add("normalColor", &ColorBlock::normalColor);
  t.Add("highlightedColor", &ColorBlock::highlightedColor);
  t.Add("pressedColor", &ColorBlock::pressedColor);
  t.Add("selectedColor", &ColorBlock::selectedColor);
  t.Add("disabledColor", &ColorBlock::disabledColor);
  t.Add("colorMultiplier", &ColorBlock::colorMultiplier);
  t.Add("fadeDuration", &ColorBlock::fadeDuration);
}

// The target graphic is a reference into the tree; left null, the graphic on the same object is used.
void Selectable::DeclareFields(FieldTable& t) {
  t.Add("interactable", &Selectable::interactable, &Selectable::SetInteractable);
  t.Add("transition", &Selectable::transition, &Selectable::SetTransition);
  t.Add("colors", &Selectable::colors, &Selectable::SetColors);
  t.Add("targetGraphic", &Selectable::targetGraphic, &Selectable::SetTargetGraphic);
}


}  // namespace velmar
