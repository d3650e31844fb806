// Sprite: a rectangle of a 2D texture with a pivot, as drawn by sprite
// renderers and UI images. Stored in a bundle as a small JSON record that
// names its texture object.
#pragma once

#include <span>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/core/Ref.h"
#include "engine/core/Type.h"
#include "engine/core/Vector.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

class AssetBundle;
class AssetKindRegistry;

class Sprite final : public VelmarObject {
  VELMAR_OBJECT(Sprite, VelmarObject)

 public:
  Sprite() = default;

  /// A sprite over `rect` of `texture`: (x, y, width, height) in pixels from the
  /// texture's bottom-left corner; `pivot` normalised (0 … 1 over the rect);
  /// `border` (left, bottom, right, top) in pixels for sliced drawing. Null
  /// when the texture is null or the rect is empty or leaves the texture.
  [[nodiscard]] static Ref<Sprite> Create(Ref<Texture2D> texture, Vector4 rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f, Vector4 border = {});

  /// Reads a sprite record: {"texture": object name of a Texture2D in the same
  /// bundle, "rect": [x, y, width, height], "pivot": [0.5, 0.5] (optional),
  /// "pixelsPerUnit": 100 (optional), "border": [l, b, r, t] (optional)}. Null
  /// with `error` when malformed, when the texture is missing or the rect
  /// leaves it.
  [[nodiscard]] static Ref<Sprite> FromRecord(std::span<const uint8_t> record, AssetBundle& bundle,
                                              std::string* error = nullptr);

  [[nodiscard]] const Ref<Texture2D>& texture() const noexcept { return texture_; }
  /// (x, y, width, height) in texture pixels.
  [[nodiscard]] Vector4 rect() const noexcept { return rect_; }
  /// The pivot in pixels from the rect's bottom-left corner.
  [[nodiscard]] Vector2 pivot() const noexcept { return {pivot_.x * rect_.z, pivot_.y * rect_.w}; }
  /// The pivot normalised over the rect (0 … 1).
  [[nodiscard]] Vector2 normalizedPivot() const noexcept { return pivot_; }
  [[nodiscard]] float pixelsPerUnit() const noexcept { return pixelsPerUnit_; }
  /// (left, bottom, right, top) in pixels.
  [[nodiscard]] Vector4 border() const noexcept { return border_; }

 private:
  friend class AssetKindRegistry;  // destroys it when its bundle is unloaded with its objects

  Ref<Texture2D> texture_;
  Vector4 rect_;
  Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.0f;
  Vector4 border_;
};

}  // namespace velmar
