#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectFrameUtility.h"
#include "engine/ui/WidgetEnumNames.h"

namespace velmar {

namespace {

float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

RectFrame* Scrollbar::handleRect() const noexcept {
  return VelmarObject::IsNull(handleRect_.Get()) ? nullptr : handleRect_.Get();
}

void Scrollbar::SetHandleRect(RectFrame* r) {
  handleRect_ = Ref<RectFrame>(r);
  UpdateVisuals();
}

RectFrame* Scrollbar::container() const noexcept {
  RectFrame* h = handleRect();
  return h && h->parent() ? RectFrame::Of(h->parent()) : nullptr;
}

float Scrollbar::value() const noexcept {
  if (numberOfSteps_ > 1) {
    const auto steps = static_cast<float>(numberOfSteps_ - 1);
    return std::round(value_ * steps) / steps;
  }
  return value_;
}

void Scrollbar::Set(float v, bool sendCallback) {
  const float before = value();
  value_ = Mathf::Clamp01(v);
  UpdateVisuals();
  if (before == value()) return;
  if (sendCallback) {
    Ref<Scrollbar> keep(this);  // a listener may destroy the scrollbar
    onValueChanged_.Invoke(value());
  }
}

void Scrollbar::SetSize(float s) {
  size_ = Mathf::Clamp01(s);
  UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int32_t n) {
  numberOfSteps_ = std::max<int32_t>(0, n);
  Set(value_, true);
  UpdateVisuals();
}

void Scrollbar::SetDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  RectFrame* handle = handleRect();
  if (!handle) return;
  const int axis = Axis();
  const float movement = Mathf::Clamp01(value()) * (1 - size_);
  Vector2 anchorMin{0, 0}, anchorMax{1, 1};
  if (ReverseValue()) {
    At(anchorMin, axis) = 1 - movement - size_;
    At(anchorMax, axis) = 1 - movement;
  } else {
    At(anchorMin, axis) = movement;
    At(anchorMax, axis) = movement + size_;
  }
  handle->SetAnchorMin(anchorMin);
  handle->SetAnchorMax(anchorMax);
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Scrollbar::UpdateDrag(const PointerEventData& e) {
  RectFrame* track = container();
  RectFrame* handle = handleRect();
  if (!track || !handle) return;
  Vector2 local;
  if (!RectFrameUtility::ScreenPointToLocalPointInRectangle(*track, e.position, e.pressEventCamera(), local)) return;
  const Rect r = track->rect();
  const int axis = Axis();
  // Where the handle's lower corner would go for its centre to be under the finger (less the grip offset).
  const float handleLength = At(Vector2{r.width, r.height}, axis) * size_;
  const float corner = At(local - offset_ - Vector2{r.x, r.y}, axis) - handleLength * 0.5f;
  const float remaining = At(Vector2{r.width, r.height}, axis) * (1 - size_);
  if (remaining <= 0) return;
  const float v = Mathf::Clamp01(corner / remaining);
  SetValue(ReverseValue() ? 1 - v : v);
}

bool Scrollbar::PageToward(Vector2 screenPoint, const Camera* cam) {
  RectFrame* handle = handleRect();
  if (!handle || !container()) return false;
  if (RectFrameUtility::RectangleContainsScreenPoint(*handle, screenPoint, cam)) return false;
  Vector2 onHandle;
  if (!RectFrameUtility::ScreenPointToLocalPointInRectangle(*handle, screenPoint, cam, onHandle)) return false;
  // The pivot's side of the handle the finger is on.
  const Rect hr = handle->rect();
  const float centre = Axis() == 0 ? hr.x + hr.width * 0.5f : hr.y + hr.height * 0.5f;
  const float side = At(onHandle, Axis()) < centre ? -1.0f : 1.0f;
  const float before = value();
  SetValue(value_ + (ReverseValue() ? -side : side) * size_);
  return value() != before;
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
  Selectable::OnPointerDown(e);
  // Beside the handle: a page (the handle's length) toward the finger now, and one a frame while it stays
  // down there, until the handle reaches it.
  repeating_ = PageToward(e.position, e.pressEventCamera());
  repeatCamera_ = Ref<Camera>(e.pressEventCamera());
  repeatPointer_ = e.pointerId;
}

void Scrollbar::OnPointerUp(PointerEventData& e) {
  repeating_ = false;
  Selectable::OnPointerUp(e);
}

void Scrollbar::Update() {
  Selectable::Update();
  if (!repeating_ || dragging_ || !isPointerDown()) {
    repeating_ = false;
    return;
  }
  EventSystem* es = EventSystem::current();
  const PointerEventData* e = es ? es->pointerData(repeatPointer_) : nullptr;
  if (!e) {
    repeating_ = false;
    return;
  }
  repeating_ = PageToward(e->position, repeatCamera_.Get());
}

void Scrollbar::OnBeginDrag(PointerEventData& e) {
  dragging_ = false;
  repeating_ = false;
  if (e.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
  RectFrame* handle = handleRect();
  if (!handle || !container()) return;
  dragging_ = true;
  offset_ = {0, 0};
  Vector2 onHandle;
  if (RectFrameUtility::RectangleContainsScreenPoint(*handle, e.pressPosition, e.pressEventCamera()) &&
      RectFrameUtility::ScreenPointToLocalPointInRectangle(*handle, e.pressPosition, e.pressEventCamera(), onHandle)) {
    const Rect hr = handle->rect();
    offset_ = onHandle - Vector2{hr.x + hr.width * 0.5f, hr.y + hr.height * 0.5f};
  }
}

void Scrollbar::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
  UpdateDrag(e);
}

void Scrollbar::OnEndDrag(PointerEventData&) { dragging_ = false; }

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Scrollbar::DeclareFields(FieldTable& t) {
  t.Add("handleRect", &Scrollbar::handleRect, &Scrollbar::SetHandleRect);
  t.Add("direction", &Scrollbar::direction, &Scrollbar::SetDirection);
  t.Add("size", &Scrollbar::size, &Scrollbar::SetSize);
  t.Add("numberOfSteps", &Scrollbar::numberOfSteps, &Scrollbar::SetNumberOfSteps);
  t.Add("value", &Scrollbar::value, &Scrollbar::SetValueWithoutNotify);
}

void Scrollbar::ReleaseReferences() {
  handleRect_ = {};
  repeatCamera_ = {};
  onValueChanged_.RemoveAllListeners();
  Selectable::ReleaseReferences();
}

}  // namespace velmar
