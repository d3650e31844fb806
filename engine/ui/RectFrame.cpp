#include "engine/ui/RectFrame.h"

#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneObject.h"

namespace velmar {

RectFrame* RectFrame::Of(Transform* t) noexcept {
  return t && t->GetType().IsOrDerivesFrom(StaticType()) ? static_cast<RectFrame*>(t) : nullptr;
}

const RectFrame* RectFrame::Of(const Transform* t) noexcept { return Of(const_cast<Transform*>(t)); }

Rect RectFrame::parentRect() const noexcept {
  const RectFrame* p = Of(parent());
  return p ? p->rect() : Rect{};
}

Rect RectFrame::RectIn(Rect parent) const noexcept {
  const Vector2 size = parent.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-(pivot_ * size), size};
}

Rect RectFrame::rect() const noexcept { return RectIn(parentRect()); }

Vector2 RectFrame::AnchorReference(Rect parent) const noexcept {
  const Vector2 anchorAtPivot = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return parent.min() + parent.size() * anchorAtPivot;
}

Vector2 RectFrame::anchoredPosition() const noexcept {
  return Vector2(localPosition()) - AnchorReference(parentRect());
}

void RectFrame::SetAnchoredPosition(Vector2 v) {
  const Vector2 p = v + AnchorReference(parentRect());
  SetLocalPosition({p.x, p.y, localPosition().z});
}

Vector3 RectFrame::anchoredPosition3D() const noexcept {
  const Vector2 a = anchoredPosition();
  return {a.x, a.y, localPosition().z};
}

void RectFrame::SetAnchoredPosition3D(Vector3 v) {
  const Vector2 p = Vector2{v.x, v.y} + AnchorReference(parentRect());
  SetLocalPosition({p.x, p.y, v.z});
}

// With the anchored area's corners A0 and A1, the element spans A0 + offsetMin … A1 + offsetMax, so
// sizeDelta = offsetMax - offsetMin and anchoredPosition = offsetMin * (1 - pivot) + offsetMax * pivot.
Vector2 RectFrame::offsetMin() const noexcept { return anchoredPosition() - sizeDelta_ * pivot_; }
Vector2 RectFrame::offsetMax() const noexcept { return anchoredPosition() + sizeDelta_ * (Vector2::one() - pivot_); }

void RectFrame::SetOffsetMin(Vector2 v) {
  const Vector2 max = offsetMax();
  SetSizeDelta(max - v);
  SetAnchoredPosition(v * (Vector2::one() - pivot_) + max * pivot_);
}

void RectFrame::SetOffsetMax(Vector2 v) {
  const Vector2 min = offsetMin();
  SetSizeDelta(v - min);
  SetAnchoredPosition(min * (Vector2::one() - pivot_) + v * pivot_);
}

void RectFrame::Capture(std::vector<Saved>& out) {
  out.push_back({this, anchoredPosition()});
  for (int32_t i = 0; i < childCount(); ++i) {
    if (RectFrame* child = Of(GetChild(i))) child->Capture(out);
  }
}

void RectFrame::Restore(const std::vector<Saved>& saved, size_t from) {
  // Parents come first, so each child is re-placed in its parent's final rectangle.
  for (size_t i = from; i < saved.size(); ++i) saved[i].frame->SetAnchoredPosition(saved[i].anchoredPosition);
}

template <typename Change>
void RectFrame::ChangeLayout(Change change) {
  std::vector<Saved> saved;
  Capture(saved);
  change();
  Restore(saved);
}

void RectFrame::SetAnchorMin(Vector2 v) {
  if (anchorMin_.x == v.x && anchorMin_.y == v.y) return;
  ChangeLayout([&] { anchorMin_ = v; });
}
void RectFrame::SetAnchorMax(Vector2 v) {
  if (anchorMax_.x == v.x && anchorMax_.y == v.y) return;
  ChangeLayout([&] { anchorMax_ = v; });
}
void RectFrame::SetPivot(Vector2 v) {
  if (pivot_.x == v.x && pivot_.y == v.y) return;
  ChangeLayout([&] { pivot_ = v; });
}
void RectFrame::SetSizeDelta(Vector2 v) {
  if (sizeDelta_.x == v.x && sizeDelta_.y == v.y) return;
  ChangeLayout([&] { sizeDelta_ = v; });
}

std::array<Vector3, 4> RectFrame::GetLocalCorners() const noexcept {
  const Rect r = rect();
  return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
          Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectFrame::GetWorldCorners() const noexcept {
  std::array<Vector3, 4> c = GetLocalCorners();
  for (Vector3& v : c) v = TransformPoint(v);
  return c;
}

void RectFrame::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  const Vector2 parentSize = parentRect().size();
  Vector2 d = sizeDelta_;
  const float anchored =
      i == 0 ? parentSize.x * (anchorMax_.x - anchorMin_.x) : parentSize.y * (anchorMax_.y - anchorMin_.y);
  (i == 0 ? d.x : d.y) = size - anchored;
  SetSizeDelta(d);
}

void RectFrame::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const bool vertical = edge == Edge::Top || edge == Edge::Bottom;
  const bool fromMax = edge == Edge::Top || edge == Edge::Right;
  const float anchor = fromMax ? 1.0f : 0.0f;
  ChangeLayout([&] {
    if (vertical) {
      anchorMin_.y = anchorMax_.y = anchor;
      sizeDelta_.y = size;
    } else {
      anchorMin_.x = anchorMax_.x = anchor;
      sizeDelta_.x = size;
    }
  });
  Vector2 a = anchoredPosition();
  const float p = vertical ? pivot_.y : pivot_.x;
  // The pivot sits inset + its share of the size away from the edge, into the parent.
  const float offset = fromMax ? -inset - size * (1.0f - p) : inset + size * p;
  (vertical ? a.y : a.x) = offset;
  SetAnchoredPosition(a);
}

void RectFrame::OnBeforeParentChange() {
  parentChange_.clear();
  Capture(parentChange_);
}

void RectFrame::OnAfterParentChange(bool worldPositionStays) {
  // Kept in place in the world: the element's own anchored position follows from its new local position;
  // its children keep their layout in any case.
  Restore(parentChange_, worldPositionStays ? 1 : 0);
  parentChange_.clear();
}

// The layout is the truth for a RectFrame's x and y, so its documents place it by "anchoredPosition" and
// the inherited "localPosition" is no field of it: given both, the anchors would first move the local
// position and the anchored position then overwrite it, and which one won would depend on field order.
// The depth (local z) rides along as an optional third number of "anchoredPosition" — written only when it
// is not 0 — which is also what anchoredPosition3D holds. Anchors, pivot and size come first: each keeps
// the anchored position, so the position is applied last, in the rectangle they make.
void RectFrame::DeclareFields(FieldTable& t) {
  t.HideInherited("localPosition");
  t.Add("anchorMin", &RectFrame::anchorMin, &RectFrame::SetAnchorMin);
  t.Add("anchorMax", &RectFrame::anchorMax, &RectFrame::SetAnchorMax);
  t.Add("pivot", &RectFrame::pivot, &RectFrame::SetPivot);
  t.Add("sizeDelta", &RectFrame::sizeDelta, &RectFrame::SetSizeDelta);
  t.AddCustom({"anchoredPosition",
               [](VelmarObject& o, const nlohmann::json& j, FieldReadContext& ctx) {
                 auto& frame = static_cast<RectFrame&>(o);
                 if (j.is_array() && j.size() == 3) {
                   Vector3 v;
                   if (!FieldCodec<Vector3>::Read(j, v, ctx)) return false;
                   frame.SetAnchoredPosition3D(v);
                   return true;
                 }
                 Vector2 v;
                 if (!FieldCodec<Vector2>::Read(j, v, ctx)) {
                   ctx.error = "expected an array of 2 or 3 numbers";
                   return false;
                 }
                 frame.SetAnchoredPosition(v);
                 return true;
               },
               [](const VelmarObject& o, FieldWriteContext& ctx) {
                 const Vector3 v = static_cast<const RectFrame&>(o).anchoredPosition3D();
                 return v.z == 0 ? FieldCodec<Vector2>::Write({v.x, v.y}, ctx) : FieldCodec<Vector3>::Write(v, ctx);
               },
               [](const VelmarObject& from, VelmarObject& to, FieldCopyContext&) {
                 static_cast<RectFrame&>(to).SetAnchoredPosition3D(
                     static_cast<const RectFrame&>(from).anchoredPosition3D());
               }});
}


}  // namespace velmar
