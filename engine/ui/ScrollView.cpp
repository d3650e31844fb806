#include "engine/ui/ScrollView.h"

#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/loop/Time.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/Transform.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectFrameUtility.h"
#include "engine/ui/WidgetEnumNames.h"

namespace velmar {

namespace {

/// Critically damped spring toward `target` (the game-programming smooth damp), `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float result = target + (change + temp) * exp;
  // No overshoot past the target.
  if ((target - current > 0.0f) == (result > target)) {
    result = target;
    velocity = (result - target) / dt;
  }
  return result;
}

/// How far a content pulled `overStretching` past an edge moves: less and less the further it is pulled.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

float Axis(const Vector2& v, int a) { return a == 0 ? v.x : v.y; }
float& Axis(Vector2& v, int a) { return a == 0 ? v.x : v.y; }

}  // namespace

void ScrollView::DeclareFields(FieldTable& t) {
  t.Add("content", &ScrollView::content);
  t.Add("horizontal", &ScrollView::horizontal);
  t.Add("vertical", &ScrollView::vertical);
  t.Add("movementType", &ScrollView::movementType);
  t.Add("elasticity", &ScrollView::elasticity);
  t.Add("inertia", &ScrollView::inertia);
  t.Add("decelerationRate", &ScrollView::decelerationRate);
  t.Add("viewport", &ScrollView::viewport);
  t.Add("horizontalScrollbar", &ScrollView::horizontalScrollbar);
  t.Add("verticalScrollbar", &ScrollView::verticalScrollbar);
  t.Add("horizontalScrollbarVisibility", &ScrollView::horizontalScrollbarVisibility);
  t.Add("verticalScrollbarVisibility", &ScrollView::verticalScrollbarVisibility);
}

bool ScrollView::Extents(Vector2& cMin, Vector2& cMax, Vector2& vMin, Vector2& vMax) const {
  const RectFrame* view = viewRect();
  if (!view || VelmarObject::IsNull(content.Get())) return false;
  const Rect v = view->rect();
  const Rect c = content->rect();
  const Vector3 p = content->localPosition();
  cMin = {c.x + p.x, c.y + p.y};
  cMax = {c.xMax() + p.x, c.yMax() + p.y};
  vMin = {v.x, v.y};
  vMax = {v.xMax(), v.yMax()};
  return true;
}

Vector2 ScrollView::normalizedPosition() const {
  Vector2 cMin, cMax, vMin, vMax;
  Vector2 n{0, 0};
  if (!Extents(cMin, cMax, vMin, vMax)) return n;
  for (int a = 0; a < 2; ++a) {
    const float room = (Axis(cMax, a) - Axis(cMin, a)) - (Axis(vMax, a) - Axis(vMin, a));
    if (room <= 0) continue;
    Axis(n, a) = (Axis(vMin, a) - Axis(cMin, a)) / room;
  }
  return n;
}

void ScrollView::SetNormalizedOnAxis(float v, int axis) {
  Vector2 cMin, cMax, vMin, vMax;
  if (!Extents(cMin, cMax, vMin, vMax)) return;
  const float room = (Axis(cMax, axis) - Axis(cMin, axis)) - (Axis(vMax, axis) - Axis(vMin, axis));
  const float wantedMin = Axis(vMin, axis) - v * std::max(0.0f, room);
  Vector2 position = content->anchoredPosition();
  Axis(position, axis) += wantedMin - Axis(cMin, axis);
  if (!(position == content->anchoredPosition())) {
    content->SetAnchoredPosition(position);
    velocity_ = {0, 0};
  }
}

void ScrollView::SetNormalizedPosition(Vector2 n) {
  SetNormalizedOnAxis(n.x, 0);
  SetNormalizedOnAxis(n.y, 1);
}

void ScrollView::SetHorizontalNormalizedPosition(float v) { SetNormalizedOnAxis(v, 0); }
void ScrollView::SetVerticalNormalizedPosition(float v) { SetNormalizedOnAxis(v, 1); }

void ScrollView::UnlinkScrollbars() {
  if (linkedH_ && handleH_) linkedH_->onValueChanged().RemoveListener(handleH_);
  if (linkedV_ && handleV_) linkedV_->onValueChanged().RemoveListener(handleV_);
  linkedH_ = {};
  linkedV_ = {};
  handleH_ = handleV_ = 0;
}

void ScrollView::LinkScrollbars() {
  auto link = [this](const Ref<Scrollbar>& wanted, Ref<Scrollbar>& linked, UIListenerHandle& handle, int axis) {
    Scrollbar* now = VelmarObject::IsNull(wanted.Get()) ? nullptr : wanted.Get();
    if (linked.Get() == now) return;
    if (linked && handle) linked->onValueChanged().RemoveListener(handle);
    linked = Ref<Scrollbar>(now);
    handle = 0;
    if (!now) return;
    // The scroll view outlives nothing it listens to: it removes the listener when it goes (OnDisable).
    handle = now->onValueChanged().AddListener([this, axis](float v) {
      if (!updatingScrollbars_) SetNormalizedOnAxis(v, axis);
    });
  };
  link(horizontalScrollbar, linkedH_, handleH_, 0);
  link(verticalScrollbar, linkedV_, handleV_, 1);
}

void ScrollView::UpdateScrollbarsAndReport() {
  LinkScrollbars();
  Vector2 cMin, cMax, vMin, vMax;
  if (Extents(cMin, cMax, vMin, vMax)) {
    const Vector2 n = normalizedPosition();
    updatingScrollbars_ = true;
    for (int a = 0; a < 2; ++a) {
      Scrollbar* bar = (a == 0 ? linkedH_ : linkedV_).Get();
      if (!bar) continue;
      const float contentSize = Axis(cMax, a) - Axis(cMin, a);
      const float viewSize = Axis(vMax, a) - Axis(vMin, a);
      // The part of the content in view; less while the content is pulled past an edge.
      const float outside =
          std::max(0.0f, Axis(cMin, a) - Axis(vMin, a)) + std::max(0.0f, Axis(vMax, a) - Axis(cMax, a));
      bar->SetSize(contentSize > 0 ? Mathf::Clamp01((viewSize - outside) / contentSize) : 1.0f);
      bar->SetValueWithoutNotify(Axis(n, a));
      const ScrollbarVisibility vis = a == 0 ? horizontalScrollbarVisibility : verticalScrollbarVisibility;
      if (vis != ScrollbarVisibility::Permanent && bar->sceneObject()) {
        const bool needed = contentSize > viewSize + 0.01f;
        if (bar->sceneObject()->activeSelf() != needed) bar->sceneObject()->SetActive(needed);
      }
    }
    updatingScrollbars_ = false;
  }
  if (VelmarObject::IsNull(content.Get())) return;
  const Vector2 position = content->anchoredPosition();
  if (!reported_) {
    reported_ = true;
    reportedPosition_ = position;
    return;
  }
  if (position == reportedPosition_) return;
  reportedPosition_ = position;
  Ref<ScrollView> keep(this);  // a listener may destroy the view
  onValueChanged_.Invoke(normalizedPosition());
}

void ScrollView::OnEnable() {
  UIBehaviour::OnEnable();
  reported_ = false;
  LinkScrollbars();
}

void ScrollView::OnDisable() {
  UnlinkScrollbars();
  UIBehaviour::OnDisable();
}

RectFrame* ScrollView::viewRect() const {
  if (!VelmarObject::IsNull(viewport.Get())) return viewport.Get();
  return RectFrame::Of(transform());
}

void ScrollView::SetContentAnchoredPosition(Vector2 position) {
  if (VelmarObject::IsNull(content.Get())) return;
  const Vector2 now = content->anchoredPosition();
  if (!horizontal) position.x = now.x;
  if (!vertical) position.y = now.y;
  if (position.x != now.x || position.y != now.y) content->SetAnchoredPosition(position);
}

Vector2 ScrollView::CalculateOffset(Vector2 delta) const {
  Vector2 offset{0, 0};
  const RectFrame* view = viewRect();
  if (movementType == MovementType::Unrestricted || !view || VelmarObject::IsNull(content.Get())) return offset;
  const Rect viewBounds = view->rect();
  // The content's rectangle in the viewport's space: its own rectangle moved by its local position.
  const Rect c = content->rect();
  const Vector3 p = content->localPosition();
  Vector2 cMin{c.x + p.x, c.y + p.y};
  Vector2 cMax{c.xMax() + p.x, c.yMax() + p.y};
  const Vector2 vMin{viewBounds.x, viewBounds.y};
  const Vector2 vMax{viewBounds.xMax(), viewBounds.yMax()};
  const Vector2 pivot = content->pivot();
  for (int a = 0; a < 2; ++a) {
    if (a == 0 ? !horizontal : !vertical) continue;
    // Content smaller than the view counts as filling it, around its pivot: it cannot scroll, only bounce.
    const float diff = (Axis(vMax, a) - Axis(vMin, a)) - (Axis(cMax, a) - Axis(cMin, a));
    if (diff > 0) {
      Axis(cMin, a) -= diff * Axis(pivot, a);
      Axis(cMax, a) += diff * (1 - Axis(pivot, a));
    }
    const float lo = Axis(cMin, a) + Axis(delta, a);
    const float hi = Axis(cMax, a) + Axis(delta, a);
    if (lo > Axis(vMin, a))
      Axis(offset, a) = Axis(vMin, a) - lo;
    else if (hi < Axis(vMax, a))
      Axis(offset, a) = Axis(vMax, a) - hi;
  }
  return offset;
}

bool ScrollView::CursorInView(const PointerEventData& e, Vector2& local) const {
  const RectFrame* view = viewRect();
  return view && RectFrameUtility::ScreenPointToLocalPointInRectangle(*view, e.position, e.pressEventCamera(), local);
}

void ScrollView::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  velocity_ = {0, 0};
}

void ScrollView::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !IsActive() || VelmarObject::IsNull(content.Get())) return;
  if (!CursorInView(e, pointerStartLocalCursor_)) return;
  contentStartPosition_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollView::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != PointerEventData::InputButton::Left || !IsActive()) return;
  Vector2 local;
  if (!CursorInView(e, local)) return;
  Vector2 position = contentStartPosition_ + (local - pointerStartLocalCursor_);
  const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
  position = position + offset;
  if (movementType == MovementType::Elastic) {
    const Rect view = viewRect()->rect();
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
  }
  SetContentAnchoredPosition(position);
}

void ScrollView::OnEndDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  dragging_ = false;
}

void ScrollView::LateUpdate() {
  if (VelmarObject::IsNull(content.Get())) return;
  const float dt = Time::unscaledDeltaTime();
  if (dt <= 0) {
    UpdateScrollbarsAndReport();
    return;
  }
  const Vector2 offset = CalculateOffset({0, 0});
  if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
    Vector2 position = content->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && Axis(offset, a) != 0) {
        float v = Axis(velocity_, a);
        Axis(position, a) = SmoothDamp(Axis(position, a), Axis(position, a) + Axis(offset, a), v, elasticity, dt);
        if (std::fabs(v) < 1) v = 0;
        Axis(velocity_, a) = v;
      } else if (inertia) {
        Axis(velocity_, a) *= std::pow(decelerationRate, dt);
        if (std::fabs(Axis(velocity_, a)) < 1) Axis(velocity_, a) = 0;
        Axis(position, a) += Axis(velocity_, a) * dt;
      } else {
        Axis(velocity_, a) = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      const Vector2 back = CalculateOffset(position - content->anchoredPosition());
      position = position + back;
    }
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia) {
    const Vector2 now = content->anchoredPosition();
    const Vector2 newVelocity = (now - prevPosition_) * (1.0f / dt);
    velocity_ = velocity_ + (newVelocity - velocity_) * std::min(1.0f, dt * 10);
  }
  prevPosition_ = content->anchoredPosition();
  UpdateScrollbarsAndReport();
}

void ScrollView::ReleaseReferences() {
  UnlinkScrollbars();
  onValueChanged_.RemoveAllListeners();
  UIBehaviour::ReleaseReferences();
}

}  // namespace velmar
