// GlyphAtlas: packs glyph bitmaps into one RGBA texture (white, coverage in alpha) on shelves. When a glyph does
// not fit, the texture grows, doubling width and height in turn up to kMaxSide, keeping every glyph where it is
// (only the texture coordinates change); once the largest texture is full, the atlas is reset to empty and the
// caller places what it needs again. Both events bump `generation`.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/Ref.h"

namespace velmar {

class GlyphAtlas {
 public:
  static constexpr int32_t kInitialSide = 256;
  static constexpr int32_t kMaxSide = 2048;
  /// Empty texels kept around every glyph, so that filtering never reads a neighbour.
  static constexpr int32_t kPadding = 1;

  /// `maxSide` below kMaxSide makes a small atlas for tests of growth and reset.
  explicit GlyphAtlas(int32_t initialSide = kInitialSide, int32_t maxSide = kMaxSide);

  enum class Result { Placed, PlacedAfterGrowth, Reset, TooLarge };
  /// Copies a `w` × `h` coverage bitmap (rows top first) into the atlas; `x`, `y` receive its
  /// bottom-left texel. Reset: the atlas was emptied to make room (every earlier placement is gone, this
  /// one is placed). TooLarge: the glyph cannot fit even an empty atlas; nothing changed.
  Result Place(int32_t w, int32_t h, std::span<const uint8_t> coverage, int32_t& x, int32_t& y);
  /// Forgets every glyph and starts again at the initial size.
  void Clear();

  /// The texture, created with the atlas; replaced by a larger object when the atlas grows.
  [[nodiscard]] const Ref<Texture2D>& texture() const noexcept { return texture_; }
  [[nodiscard]] int32_t width() const noexcept { return texture_->width(); }
  [[nodiscard]] int32_t height() const noexcept { return texture_->height(); }
  /// Changes with every growth and reset: texture coordinates taken before are stale.
  [[nodiscard]] uint32_t generation() const noexcept { return generation_; }

 private:
  struct Shelf {
    int32_t y, height, x;
  };
  bool TryPlace(int32_t w, int32_t h, int32_t& x, int32_t& y);
  bool Grow();

  int32_t initialSide_, maxSide_;
  Ref<Texture2D> texture_;
  std::vector<Shelf> shelves_;
  int32_t nextShelfY_ = kPadding;
  uint32_t generation_ = 0;
  std::vector<uint8_t> scratch_;
};

}  // namespace velmar
