#include "engine/ui/ScrollView.h"

#include <cmath>

#include "engine/loop/Time.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/Transform.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectFrameUtility.h"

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
  if (dt <= 0) return;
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
}

}  // namespace velmar
