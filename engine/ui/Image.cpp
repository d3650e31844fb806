/*
 * Turns a sprite and a rectangle into the vertices and triangles of one UI element. The setters
 * store a value and mark the element dirty; the next rebuild calls OnPopulateMesh, which clears
 * the builder and hands over to the builder function for the current type. Simple, sliced and
 * tiled images write final texture coordinates straight away. Filled images are built over 0 … 1
 * on both axes and then moved onto the sprite's part of its texture by RemapToSprite. OuterUv and
 * pixelsPerUnit supply the two conversions involved: texels to texture coordinates, and sprite
 * pixels to canvas units.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectFrame.h"
#include "engine/ui/UIEnumNames.h"

namespace velmar {

void Image::SetSprite(Ref<Sprite> sprite) {
  sprite_ = std::move(sprite);
  // Marks everything rather than the vertices alone, because the texture, the border, the aspect
  // and the texture coordinates all come from the sprite.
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
  // Clamped before the comparison, so a bar that keeps being set to 1.2 while it stands at 1
  // returns early and causes no rebuild.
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

Texture* Image::mainTexture() const { return sprite_.IsAlive() ? sprite_->texture().Get() : nullptr; }

// Divides sprite sizes into canvas units. With a sprite at 200 and a canvas reference of 100 the
// result is 2, so a border of 20 pixels takes 10 units. A missing sprite or canvas counts as 100,
// and a reference of zero or less gives 1.
float Image::pixelsPerUnit() const {
  const float spritePpu = sprite_.IsAlive() ? sprite_->pixelsPerUnit() : 100.0f;
  const Canvas* c = canvas();
  const float reference = c ? c->referencePixelsPerUnit() : 100.0f;
  return reference > 0 ? spritePpu / reference : 1.0f;
}

Vector4 Image::OuterUv() const {
  if (!sprite_.IsAlive() || !sprite_->texture().IsAlive()) return {0, 0, 1, 1};
  // The rectangle holds x, y, width and height in texels, while the result holds two corners. In a
  // 256 × 128 texture the rectangle (64, 32, 128, 64) becomes (0.25, 0.25, 0.75, 0.75).
  const Vector4 r = sprite_->rect();
  const float w = static_cast<float>(sprite_->texture()->width()), h = static_cast<float>(sprite_->texture()->height());
  if (w <= 0 || h <= 0) return {0, 0, 1, 1};
  return {r.x / w, r.y / h, (r.x + r.z) / w, (r.y + r.w) / h};
}

namespace {

void AddQuad(UIMeshBuilder& vh, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
             Color32 c) {
  // Corners run bottom-left, top-left, top-right, bottom-right, the same order that the straight
  // fills in OnPopulateMesh use.
  const UIVertex quad[4] = {
      {{x0, y0, 0}, c, {u0, v0}}, {{x0, y1, 0}, c, {u0, v1}}, {{x1, y1, 0}, c, {u1, v1}}, {{x1, y0, 0}, c, {u1, v0}}};
  vh.AddUIVertexQuad(quad);
}

// Covers [x0, x1] × [y0, y1] with tiles of tw × th showing uv [u0, u1] × [v0, v1] each; the last tile of a
// row or column is cut (its uv too). At most kMaxTiles tiles, so a tiny sprite cannot make a huge mesh.
void Tile(UIMeshBuilder& vh, float x0, float y0, float x1, float y1, float tw, float th, float u0, float v0, float u1,
          float v1, Color32 c) {
  constexpr int64_t kMaxTiles = 16384;
  if (x1 <= x0 || y1 <= y0) return;
  // A tile size of zero or less turns into one tile over the whole span. Without this the division
  // below would fail and the loops would not advance.
  if (tw <= 0) tw = x1 - x0;
  if (th <= 0) th = y1 - y0;
  const int64_t nx = static_cast<int64_t>(std::ceil((x1 - x0) / tw)),
                ny = static_cast<int64_t>(std::ceil((y1 - y0) / th));
  // For example 256 × 256 tiles are 65536, four times the limit, so grow is 2 and each tile
  // doubles on both axes, which leaves 128 × 128.
  if (nx * ny > kMaxTiles) {
    // Grow the tiles to stay within the limit.
    const float grow = std::sqrt(static_cast<float>(nx * ny) / kMaxTiles);
    tw *= grow, th *= grow;
  }
  // The small margin stops rounding in the repeated additions from adding a sliver of a tile at
  // the far edge. A cut tile shows the matching share of the texture: with tiles of 40 over a
  // width of 100 the third is 20 wide and ends halfway between u0 and u1.
  for (float y = y0; y < y1 - 1e-4f; y += th) {
    const float yEnd = std::min(y + th, y1);
    const float vEnd = v0 + (v1 - v0) * (yEnd - y) / th;
    for (float x = x0; x < x1 - 1e-4f; x += tw) {
      const float xEnd = std::min(x + tw, x1);
      const float uEnd = u0 + (u1 - u0) * (xEnd - x) / tw;
      AddQuad(vh, x, y, xEnd, yEnd, u0, v0, uEnd, vEnd, c);
    }
  }
}

}  // namespace

// Takes the rectangle by value because keeping the aspect shrinks it. The sliced and tiled
// builders also come here when there is no sprite to cut up.
void Image::PopulateSimple(UIMeshBuilder& vh, Rect r, Color32 c) const {
  if (preserveAspect_ && sprite_.IsAlive()) {
    const Vector4 sr = sprite_->rect();
    const float spriteRatio = sr.w > 0 ? sr.z / sr.w : 1.0f;
    const float rectRatio = r.height > 0 ? r.width / r.height : 1.0f;
    const Vector2 pivot = rectFrame() ? rectFrame()->pivot() : Vector2{0.5f, 0.5f};
    // The sprite is wider than the rectangle, so the width stays and the height shrinks; the pivot
    // decides where the spare room goes. A 200 × 100 sprite in a 100 × 100 rectangle gets a height
    // of 50, and a pivot.y of 0.5 moves it up by 25.
    if (spriteRatio > rectRatio) {
      const float h = r.width / spriteRatio;
      r.y += (r.height - h) * pivot.y;
      r.height = h;
    } else {
      const float w = r.height * spriteRatio;
      r.x += (r.width - w) * pivot.x;
      r.width = w;
    }
  }
  const Vector4 uv = OuterUv();
  AddQuad(vh, r.xMin(), r.yMin(), r.xMax(), r.yMax(), uv.x, uv.y, uv.z, uv.w, c);
}

void Image::PopulateSliced(UIMeshBuilder& vh, const Rect& r, Color32 c) const {
  const Vector4 border = sprite_.IsAlive() ? sprite_->border() : Vector4{};
  // A missing sprite has a zero border here and leaves through this branch, so the code below can
  // use sprite_ without testing it again. Border components are left, bottom, right, top.
  if (border.x + border.y + border.z + border.w <= 0) {
    PopulateSimple(vh, r, c);
    return;
  }
  const Vector4 outer = OuterUv();
  const Vector4 sr = sprite_->rect();
  const float tw = static_cast<float>(sprite_->texture()->width()),
              th = static_cast<float>(sprite_->texture()->height());
  // Border in canvas units; shrunk evenly when the rectangle is smaller than the two borders together.
  const float ppu = pixelsPerUnit();
  float l = border.x / ppu, b = border.y / ppu, rt = border.z / ppu, t = border.w / ppu;
  if (l + rt > r.width && l + rt > 0) {
    // With borders of 20 and 40 in a width of 30, k is 0.5 and they become 10 and 20. The middle
    // column is then empty and the loop skips it.
    const float k = r.width / (l + rt);
    l *= k, rt *= k;
  }
  if (b + t > r.height && b + t > 0) {
    const float k = r.height / (b + t);
    b *= k, t *= k;
  }
  const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rt, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
  // Texture cuts come from the unshrunk border in texels, so squeezed corners still show their
  // whole artwork. A 64 texel wide sprite filling its texture with side borders of 16 is cut at 0,
  // 0.25, 0.75 and 1.
  const float us[4] = {outer.x, (sr.x + border.x) / tw, (sr.x + sr.z - border.z) / tw, outer.z};
  const float vs[4] = {outer.y, (sr.y + border.y) / th, (sr.y + sr.w - border.w) / th, outer.w};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      if (!fillCenter_ && x == 1 && y == 1) continue;
      if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
      AddQuad(vh, xs[x], ys[y], xs[x + 1], ys[y + 1], us[x], vs[y], us[x + 1], vs[y + 1], c);
    }
  }
}

void Image::PopulateTiled(UIMeshBuilder& vh, const Rect& r, Color32 c) const {
  if (!sprite_.IsAlive()) {
    PopulateSimple(vh, r, c);
    return;
  }
  const Vector4 border = sprite_->border();
  const Vector4 outer = OuterUv();
  const Vector4 sr = sprite_->rect();
  const float tw = static_cast<float>(sprite_->texture()->width()),
              th = static_cast<float>(sprite_->texture()->height());
  const float ppu = pixelsPerUnit();
  if (border.x + border.y + border.z + border.w <= 0) {
    Tile(vh, r.xMin(), r.yMin(), r.xMax(), r.yMax(), sr.z / ppu, sr.w / ppu, outer.x, outer.y, outer.z, outer.w, c);
    return;
  }
  // Corners at size, edges tiled along their length, the middle tiled both ways.
  const float l = border.x / ppu, b = border.y / ppu, rt = border.z / ppu, t = border.w / ppu;
  const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rt, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
  const float us[4] = {outer.x, (sr.x + border.x) / tw, (sr.x + sr.z - border.z) / tw, outer.z};
  const float vs[4] = {outer.y, (sr.y + border.y) / th, (sr.y + sr.w - border.w) / th, outer.w};
  // The size of one repeat of the middle part in canvas units. Corner cells pass their own size as
  // the tile size and so come out as a single tile, while edges repeat along one axis only.
  const float midW = (sr.z - border.x - border.z) / ppu, midH = (sr.w - border.y - border.w) / ppu;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      if (!fillCenter_ && x == 1 && y == 1) continue;
      const float cellW = x == 1 ? midW : xs[x + 1] - xs[x];
      const float cellH = y == 1 ? midH : ys[y + 1] - ys[y];
      Tile(vh, xs[x], ys[y], xs[x + 1], ys[y + 1], cellW, cellH, us[x], vs[y], us[x + 1], vs[y + 1], c);
    }
  }
}

void Image::OnPopulateMesh(UIMeshBuilder& vh) {
  vh.Clear();
  const Rect r = GetPixelAdjustedRect();
  const Color32 c = Color32::FromColor(color());
  switch (type_) {
    case Type::Simple:
      PopulateSimple(vh, r, c);
      return;
    case Type::Sliced:
      PopulateSliced(vh, r, c);
      return;
    case Type::Tiled:
      PopulateTiled(vh, r, c);
      return;
    case Type::Filled:
      break;
  }
  // Returns with the builder already cleared, so an empty fill draws nothing at all.
  if (fillAmount_ <= 0.0f) return;
  if (fillMethod_ != FillMethod::Horizontal && fillMethod_ != FillMethod::Vertical) {
    PopulateRadial(vh, r, c);
    RemapToSprite(vh);
    return;
  }
  // The filled part of the rectangle and of the texture, as fractions 0 … 1 on both axes.
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
  const bool fromMax = fillOrigin_ == 1;
  // These refer to the pair of fractions on the fill's axis, so one piece of code cuts either
  // axis. A horizontal fill of 0.25 from the right sets u0 to 0.75 and leaves u1 at 1. An origin
  // other than 1 fills from the low side.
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
  RemapToSprite(vh);
}

void Image::RemapToSprite(UIMeshBuilder& vh) const {
  // The fills are built over 0 … 1; the sprite's part of its texture is the outer uv rectangle.
  const Vector4 o = OuterUv();
  // Goes over each vertex in the builder, which works because OnPopulateMesh cleared it first.
  // With an outer rectangle from 0.25 to 0.75 across, a coordinate of 1 becomes 0.75.
  for (int32_t i = 0; i < vh.currentVertCount(); ++i) {
    Vector2& uv = vh.vertex(i).uv0;
    uv = {o.x + (o.z - o.x) * uv.x, o.y + (o.w - o.y) * uv.y};
  }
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
      // The start angle depends on the direction, so that the sweep stays inside the rectangle.
      // From the bottom-left corner a clockwise fill runs from 90 down to 0 degrees, and a
      // counter-clockwise one from 0 up to 90.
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
  // Each step spans at most 15 degrees: half of a full circle is 180 degrees and takes 12 steps.
  // There is at least one, so a tiny fill still gets its triangle.
  const int steps = std::max(1, static_cast<int>(std::ceil(sweep * fillAmount_ / 15.0f)));
  auto border = [&](float deg) -> Vector2 {
    const float a = deg * Mathf::Deg2Rad;
    Vector2 d{std::cos(a), std::sin(a)};
    // Scale the direction until it leaves the unit square around the centre.
    float t = 1e9f;
    // The nearest side wins. From the centre at 45 degrees both limits are about 0.707, which
    // lands on the corner (1, 1). Near-zero components are skipped: from the corner (0, 0) at 90
    // degrees the cosine can round to a tiny negative number, and the left side would then give a
    // length of 0 and collapse the point onto the centre.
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
  // The centre is followed by steps + 1 border points, so the last triangle ends exactly on the
  // last vertex added.
  for (int i = 1; i <= steps; ++i) vh.AddTriangle(first, first + i, first + i + 1);
}

// The sprite is an asset reference ({"bundle", "asset"}).
void Image::DeclareFields(FieldTable& t) {
  // The table gets the public setters rather than the fields, so values written through it are
  // clamped and mark the element dirty like those set from code.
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
