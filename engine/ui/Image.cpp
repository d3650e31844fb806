#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/UIEnumNames.h"

namespace velmar {

void Image::SetSprite(Ref<Sprite> sprite) {
  sprite_ = std::move(sprite);
  SetAllDirty();
}

void Image::SetType(Type t) {
  type_ = t;
  SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod m) {
  fillMethod_ = m;
  SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
  amount = Mathf::Clamp01(amount);
  if (amount == fillAmount_) return;
  fillAmount_ = amount;
  SetVerticesDirty();
}

void Image::SetFillClockwise(bool on) {
  fillClockwise_ = on;
  SetVerticesDirty();
}

void Image::SetFillOrigin(int32_t origin) {
  fillOrigin_ = origin;
  SetVerticesDirty();
}

void Image::SetPreserveAspect(bool on) {
  preserveAspect_ = on;
  SetVerticesDirty();
}

void Image::SetFillCenter(bool on) {
  fillCenter_ = on;
  SetVerticesDirty();
}

void Image::OnPopulateMesh(UIMeshBuilder& vh) {
  if (type_ != Type::Filled) {
    Graphic::OnPopulateMesh(vh);
    return;
  }
  vh.Clear();
  if (fillAmount_ <= 0.0f) return;
  const Rect r = GetPixelAdjustedRect();
  const Color32 c = Color32::FromColor(color());
  if (fillMethod_ != FillMethod::Horizontal && fillMethod_ != FillMethod::Vertical) {
    PopulateRadial(vh, r, c);
    return;
  }
  // The filled part of the rectangle and of the texture, as fractions 0 … 1 on both axes.
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
  const bool fromMax = fillOrigin_ == 1;
  float& lo = fillMethod_ == FillMethod::Horizontal ? u0 : v0;
  float& hi = fillMethod_ == FillMethod::Horizontal ? u1 : v1;
  if (fromMax) {
    lo = 1.0f - fillAmount_;
  } else {
    hi = fillAmount_;
  }
  auto at = [&](float u, float v) -> Vector3 { return {r.x + r.width * u, r.y + r.height * v, 0}; };
  const UIVertex quad[4] = {
      {at(u0, v0), c, {u0, v0}}, {at(u0, v1), c, {u0, v1}}, {at(u1, v1), c, {u1, v1}}, {at(u1, v0), c, {u1, v0}}};
  vh.AddUIVertexQuad(quad);
}

void Image::PopulateRadial(UIMeshBuilder& vh, const Rect& r, Color32 c) const {
  // A fan from the pivot of the sweep (centre for 360°, a corner or an edge midpoint for 90° and 180°)
  // over the swept angle, each edge point pushed out to the rectangle's border.
  float sweep = 360.0f;
  Vector2 centre{0.5f, 0.5f};
  float start = 270.0f;  // degrees, counter-clockwise from +x; 270 is the bottom
  switch (fillMethod_) {
    case FillMethod::Radial90:
      sweep = 90.0f;
      centre = fillOrigin_ == 0   ? Vector2{0, 0}
               : fillOrigin_ == 1 ? Vector2{0, 1}
               : fillOrigin_ == 2 ? Vector2{1, 1}
                                  : Vector2{1, 0};
      start =
          fillClockwise_ ? 90.0f - 90.0f * static_cast<float>(fillOrigin_) : -90.0f * static_cast<float>(fillOrigin_);
      break;
    case FillMethod::Radial180:
      sweep = 180.0f;
      centre = fillOrigin_ == 0   ? Vector2{0.5f, 0}
               : fillOrigin_ == 1 ? Vector2{0, 0.5f}
               : fillOrigin_ == 2 ? Vector2{0.5f, 1}
                                  : Vector2{1, 0.5f};
      start =
          fillClockwise_ ? 180.0f - 90.0f * static_cast<float>(fillOrigin_) : -90.0f * static_cast<float>(fillOrigin_);
      break;
    default:
      start = 270.0f + 90.0f * static_cast<float>(fillOrigin_);
      break;
  }
  const float dir = fillClockwise_ ? -1.0f : 1.0f;
  const int steps = std::max(1, static_cast<int>(std::ceil(sweep * fillAmount_ / 15.0f)));
  auto border = [&](float deg) -> Vector2 {
    const float a = deg * Mathf::Deg2Rad;
    Vector2 d{std::cos(a), std::sin(a)};
    // Scale the direction until it leaves the unit square around the centre.
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1.0f - centre.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -centre.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.0f - centre.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -centre.y / d.y);
    return centre + d * t;
  };
  auto vert = [&](Vector2 uv) { vh.AddVert({r.x + r.width * uv.x, r.y + r.height * uv.y, 0}, c, uv); };
  const int32_t first = vh.currentVertCount();
  vert(centre);
  for (int i = 0; i <= steps; ++i) {
    vert(border(start + dir * sweep * fillAmount_ * static_cast<float>(i) / static_cast<float>(steps)));
  }
  for (int i = 1; i <= steps; ++i) vh.AddTriangle(first, first + i, first + i + 1);
}

// The sprite is an asset reference ({"bundle", "asset"}).
void Image::DeclareFields(FieldTable& t) {
  t.Add("sprite", &Image::sprite, &Image::SetSprite);
  t.Add("type", &Image::type, &Image::SetType);
  t.Add("preserveAspect", &Image::preserveAspect, &Image::SetPreserveAspect);
  t.Add("fillCenter", &Image::fillCenter, &Image::SetFillCenter);
  t.Add("fillMethod", &Image::fillMethod, &Image::SetFillMethod);
  t.Add("fillAmount", &Image::fillAmount, &Image::SetFillAmount);
  t.Add("fillClockwise", &Image::fillClockwise, &Image::SetFillClockwise);
  t.Add("fillOrigin", &Image::fillOrigin, &Image::SetFillOrigin);
}


}  // namespace velmar
