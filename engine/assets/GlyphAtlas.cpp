#include "engine/assets/GlyphAtlas.h"

#include <algorithm>
#include <cassert>

namespace velmar {

GlyphAtlas::GlyphAtlas(int32_t initialSide, int32_t maxSide) : initialSide_(initialSide), maxSide_(maxSide) {
  assert(initialSide > 0 && initialSide <= maxSide && "atlas sizes out of order");
  Clear();
  generation_ = 0;
}

void GlyphAtlas::Clear() {
  texture_ = MakeRef<Texture2D>(initialSide_, initialSide_);
  texture_->SetName("Font Texture");
  shelves_.clear();
  nextShelfY_ = kPadding;
  ++generation_;
}

bool GlyphAtlas::TryPlace(int32_t w, int32_t h, int32_t& x, int32_t& y) {
  const int32_t W = width(), H = height();
  // The lowest shelf that takes the glyph without wasting more than about a third of its height.
  Shelf* best = nullptr;
  for (Shelf& s : shelves_) {
    if (s.height < h || s.height > h + h / 3 + 2 || s.x + w + kPadding > W) continue;
    if (!best || s.height < best->height) best = &s;
  }
  if (!best) {
    if (nextShelfY_ + h + kPadding > H || kPadding + w + kPadding > W) return false;
    shelves_.push_back({nextShelfY_, h, kPadding});
    nextShelfY_ += h + kPadding;
    best = &shelves_.back();
  }
  x = best->x;
  y = best->y;
  best->x += w + kPadding;
  return true;
}

bool GlyphAtlas::Grow() {
  const int32_t W = width(), H = height();
  if (W >= maxSide_ && H >= maxSide_) return false;
  const int32_t nw = W <= H ? std::min(W * 2, maxSide_) : W;
  const int32_t nh = W <= H ? H : std::min(H * 2, maxSide_);
  Ref<Texture2D> bigger = MakeRef<Texture2D>(nw, nh);
  bigger->SetName(texture_->GetName());
  const bool copied = bigger->SetPixelRegion(0, 0, W, H, texture_->GetRawTextureData());
  assert(copied && "the old atlas fits the new one");
  (void)copied;
  bigger->Apply();
  texture_ = std::move(bigger);
  ++generation_;
  return true;
}

GlyphAtlas::Result GlyphAtlas::Place(int32_t w, int32_t h, std::span<const uint8_t> coverage, int32_t& x, int32_t& y) {
  assert(coverage.size() == static_cast<size_t>(w) * static_cast<size_t>(h) && "coverage size");
  if (w + 2 * kPadding > maxSide_ || h + 2 * kPadding > maxSide_) return Result::TooLarge;
  Result result = Result::Placed;
  while (!TryPlace(w, h, x, y)) {
    if (Grow()) {
      result = Result::PlacedAfterGrowth;
      continue;
    }
    // Full at the largest size: start over, at that size, with only what is asked from now on.
    texture_ = MakeRef<Texture2D>(maxSide_, maxSide_);
    texture_->SetName("Font Texture");
    shelves_.clear();
    nextShelfY_ = kPadding;
    ++generation_;
    result = Result::Reset;
    [[maybe_unused]] const bool placed = TryPlace(w, h, x, y);
    assert(placed && "a glyph smaller than the atlas fits an empty one");
    break;
  }
  // White texels: the text shader takes coverage from alpha and colour from the vertex.
  scratch_.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int32_t row = 0; row < h; ++row) {
    const uint8_t* src = coverage.data() + static_cast<size_t>(h - 1 - row) * w;  // bottom row first
    uint8_t* dst = scratch_.data() + static_cast<size_t>(row) * w * 4;
    for (int32_t col = 0; col < w; ++col) {
      dst[col * 4 + 0] = dst[col * 4 + 1] = dst[col * 4 + 2] = 255;
      dst[col * 4 + 3] = src[col];
    }
  }
  [[maybe_unused]] const bool written = texture_->SetPixelRegion(x, y, w, h, scratch_);
  assert(written && "a placed glyph lies inside the atlas");
  texture_->Apply();
  return result;
}

}  // namespace velmar
