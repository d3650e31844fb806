#include "engine/ui/Slider.h"

#include <cmath>
#include <utility>

#include "engine/core/MathUtil.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectFrameUtility.h"
#include "engine/ui/WidgetEnumNames.h"

namespace velmar {

namespace {

float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

RectFrame* Alive(const Ref<RectFrame>& r) { return VelmarObject::IsNull(r.Get()) ? nullptr : r.Get(); }

// Mirrors a rectangle and its direct children on `axis` (the anchors, pivots and positions), or swaps the two
// axes when `axis` is -1: how a slider turned around keeps its look.
void FlipFrame(RectFrame& r, int axis) {
  auto flip = [axis](Vector2 v, bool position) {
    if (axis < 0) return Vector2{v.y, v.x};
    if (position) {
      At(v, axis) = -At(v, axis);
    } else {
      At(v, axis) = 1 - At(v, axis);
    }
    return v;
  };
  const Vector2 aMin = r.anchorMin(), aMax = r.anchorMax();
  Vector2 newMin = flip(aMin, false), newMax = flip(aMax, false);
  if (axis >= 0) std::swap(At(newMin, axis), At(newMax, axis));
  r.SetAnchorMin(newMin);
  r.SetAnchorMax(newMax);
  r.SetPivot(flip(r.pivot(), false));
  if (axis < 0) r.SetSizeDelta(flip(r.sizeDelta(), true));
  r.SetAnchoredPosition(flip(r.anchoredPosition(), true));
}

void FlipTree(RectFrame& r, int axis) {
  FlipFrame(r, axis);
  for (int32_t i = 0; i < r.childCount(); ++i) {
    if (RectFrame* child = RectFrame::Of(r.GetChild(i))) FlipFrame(*child, axis);
  }
}

RectFrame* ParentFrame(RectFrame* r) {
  if (!r || !r->parent()) return nullptr;
  return RectFrame::Of(r->parent());
}

}  // namespace

RectFrame* Slider::fillRect() const noexcept { return Alive(fillRect_); }
RectFrame* Slider::handleRect() const noexcept { return Alive(handleRect_); }

void Slider::SetFillRect(RectFrame* r) {
  fillRect_ = Ref<RectFrame>(r);
  UpdateVisuals();
}

void Slider::SetHandleRect(RectFrame* r) {
  handleRect_ = Ref<RectFrame>(r);
  UpdateVisuals();
}

float Slider::ClampValue(float v) const noexcept {
  float lo = minValue_, hi = maxValue_;
  if (lo > hi) std::swap(lo, hi);
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool sendCallback) {
  const float next = ClampValue(v);
  if (value_ == next) return;
  value_ = next;
  UpdateVisuals();
  if (sendCallback) {
    Ref<Slider> keep(this);  // a listener may destroy the slider
    onValueChanged_.Invoke(value_);
  }
}

float Slider::normalizedValue() const noexcept {
  if (Mathf::Approximately(minValue_, maxValue_)) return 0;
  return Mathf::Clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(minValue_, maxValue_, v)); }

// A change of the range or of whole numbers clamps the value again, and says so when that changes it.
void Slider::SetMinValue(float v) {
  if (minValue_ == v) return;
  minValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (maxValue_ == v) return;
  maxValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
  if (wholeNumbers_ == on) return;
  wholeNumbers_ = on;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}

void Slider::SetDirection(Direction d, bool includeRectLayouts) {
  const int oldAxis = Axis();
  const bool oldReverse = ReverseValue();
  direction_ = d;
  if (includeRectLayouts) {
    RectFrame* own = RectFrame::Of(transform());
    if (own && Axis() != oldAxis) FlipTree(*own, -1);
    if (own && ReverseValue() != oldReverse) FlipTree(*own, Axis());
  }
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const int axis = Axis();
  const float n = normalizedValue();
  if (RectFrame* fill = fillRect()) {
    Vector2 anchorMin{0, 0}, anchorMax{1, 1};
    Image* image = fill->sceneObject() ? fill->sceneObject()->GetComponent<Image>() : nullptr;
    if (image && image->type() == Image::Type::Filled) {
      image->SetFillAmount(n);
    } else if (ReverseValue()) {
      At(anchorMin, axis) = 1 - n;
    } else {
      At(anchorMax, axis) = n;
    }
    fill->SetAnchorMin(anchorMin);
    fill->SetAnchorMax(anchorMax);
  }
  if (RectFrame* handle = handleRect()) {
    Vector2 anchorMin{0, 0}, anchorMax{1, 1};
    At(anchorMin, axis) = At(anchorMax, axis) = ReverseValue() ? 1 - n : n;
    handle->SetAnchorMin(anchorMin);
    handle->SetAnchorMax(anchorMax);
  }
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  Set(value_, false);
  UpdateVisuals();
}

bool Slider::MayDrag(const PointerEventData& e) const {
  return IsActive() && IsInteractable() && e.button == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& e, const Camera* cam) {
  // The handle's track when there is a handle, else the fill's.
  RectFrame* track = handleRect() ? ParentFrame(handleRect()) : ParentFrame(fillRect());
  if (!track) return;
  const Rect r = track->rect();
  const int axis = Axis();
  const float length = axis == 0 ? r.width : r.height;
  if (length <= 0) return;
  Vector2 local;
  if (!RectFrameUtility::ScreenPointToLocalPointInRectangle(*track, e.position, cam, local)) return;
  local = local - Vector2{r.x, r.y} - offset_;
  const float v = Mathf::Clamp01(At(local, axis) / length);
  SetNormalizedValue(ReverseValue() ? 1 - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
  if (!MayDrag(e)) return;
  Selectable::OnPointerDown(e);
  offset_ = {0, 0};
  RectFrame* handle = handleRect();
  Vector2 onHandle;
  if (handle && RectFrameUtility::RectangleContainsScreenPoint(*handle, e.position, e.enterEventCamera()) &&
      RectFrameUtility::ScreenPointToLocalPointInRectangle(*handle, e.position, e.pressEventCamera(), onHandle)) {
    // Taken by the handle: it keeps its place under the finger instead of centring on it.
    const Rect hr = handle->rect();
    offset_ = onHandle - Vector2{hr.x + hr.width * 0.5f, hr.y + hr.height * 0.5f};
    return;
  }
  UpdateDrag(e, e.pressEventCamera());
}

void Slider::OnDrag(PointerEventData& e) {
  if (!MayDrag(e)) return;
  UpdateDrag(e, e.pressEventCamera());
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
  // The value follows the finger from the first pixel.
  e.useDragThreshold = false;
}

void Slider::DeclareFields(FieldTable& t) {
  t.Add("fillRect", &Slider::fillRect, &Slider::SetFillRect);
  t.Add("handleRect", &Slider::handleRect, &Slider::SetHandleRect);
  t.Add("direction", &Slider::direction, static_cast<void (Slider::*)(Direction)>(&Slider::SetDirection));
  t.Add("minValue", &Slider::minValue, &Slider::SetMinValue);
  t.Add("maxValue", &Slider::maxValue, &Slider::SetMaxValue);
  t.Add("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers);
  // After the range: a value read first would be clamped to the default range 0 … 1.
  t.Add("value", &Slider::value, &Slider::SetValueWithoutNotify);
}

void Slider::ReleaseReferences() {
  fillRect_ = {};
  handleRect_ = {};
  onValueChanged_.RemoveAllListeners();
  Selectable::ReleaseReferences();
}

}  // namespace velmar
