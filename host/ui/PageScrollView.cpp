#include "host/ui/PageScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/Time.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {
float& Axis(velmar::Vector2& v, int a) { return a == 0 ? v.x : v.y; }
float Axis(const velmar::Vector2& v, int a) { return a == 0 ? v.x : v.y; }
}  // namespace

void PageScrollView::DeclareFields(velmar::FieldTable& t) {
  t.Add("itemSize", &PageScrollView::itemSize);
  t.Add("spacing", &PageScrollView::spacing);
  t.Add("maxScale", &PageScrollView::maxScale);
  t.Add("scaleRange", &PageScrollView::scaleRange);
  t.Add("moveVelocity", &PageScrollView::moveVelocity);
}

velmar::Vector2 PageScrollView::contentPos() const {
  return velmar::VelmarObject::IsNull(content.Get()) ? velmar::Vector2{} : content->anchoredPosition();
}

float PageScrollView::scrollOffset() const {
  const velmar::Vector2 p = contentPos();
  return horizontal ? -p.x : p.y;
}

bool PageScrollView::scrollToTopLeft() const { return (horizontal && moveDir.x < 0) || (!horizontal && moveDir.y > 0); }

void PageScrollView::OnBeginDrag(velmar::PointerEventData& e) {
  ScrollView::OnBeginDrag(e);
  dragging = true;
  lastContentPos = contentPos();
}

void PageScrollView::OnDrag(velmar::PointerEventData& e) {
  ScrollView::OnDrag(e);
  const velmar::Vector2 now = contentPos();
  moveDir = now - lastContentPos;
  lastContentPos = now;
}

void PageScrollView::OnEndDrag(velmar::PointerEventData& e) {
  ScrollView::OnEndDrag(e);
  dragging = false;
}

void PageScrollView::LateUpdate() {
  ScrollView::LateUpdate();
  if (velmar::VelmarObject::IsNull(content.Get())) return;
  const velmar::Vector2 v = velocity();
  if (dragging || v.x != 0 || v.y != 0) {
    ScaleItems();
    moving = false;
    return;
  }
  const int a = curAxis();
  if (moving) {
    velmar::Vector2 p = contentPos();
    const float from = Axis(p, a);
    const float to = Axis(moveTarget, a);
    const float lerped = from + (to - from) * std::clamp(moveVelocity * velmar::Time::deltaTime(), 0.0f, 1.0f);
    // Truncated to whole units. Near the target a step is less than one unit and truncation would stall
    // the glide short of it for ever (toward negative positions, truncation even points away): the rest
    // is taken at once.
    float next = std::trunc(lerped);
    if (next == from || std::fabs(to - lerped) < 1.0f) next = to;
    Axis(p, a) = next;
    SetContentAnchoredPosition(p);
    if (Axis(contentPos(), a) == to) moving = false;
    ScaleItems();
    return;
  }
  if (moveDir.x == 0 && moveDir.y == 0) return;
  const float s = Axis(itemSize, a) + Axis(spacing, a);
  if (s <= 0) return;
  const auto o = static_cast<float>(static_cast<int32_t>(scrollOffset()));
  const float page = scrollToTopLeft() ? std::floor((o + s - 1) / s) : std::floor(o / s);
  const auto t = static_cast<float>(static_cast<int32_t>(page * s));
  moveTarget = contentPos();
  Axis(moveTarget, a) = horizontal ? -t : t;
  if (Axis(contentPos(), a) != Axis(moveTarget, a)) moving = true;
}

void PageScrollView::ScaleItems() {
  if (velmar::VelmarObject::IsNull(content.Get())) return;
  const velmar::RectFrame* self = velmar::RectFrame::Of(transform());
  if (!self) return;
  const int a = curAxis();
  const float length = Axis(self->rect().size(), a);
  const float c = scrollOffset() + length * 0.5f;
  const velmar::Transform* holder = content.Get();
  for (int32_t i = 0; i < holder->childCount(); ++i) {
    velmar::RectFrame* item = velmar::RectFrame::Of(holder->GetChild(i));
    if (!item) continue;
    float p = Axis(item->anchoredPosition(), a);
    if (!horizontal) p = -p;
    const float d = std::fabs(p - c);
    const float k = maxScale + (1.0f - maxScale) * std::clamp(2.0f * d / static_cast<float>(scaleRange), 0.0f, 1.0f);
    // z stays 1: a zero z scale would leave the item's transform without an inverse, and pointer hits inside
    // the item go through that inverse.
    item->SetLocalScale({k, k, 1});
  }
}

}  // namespace game
