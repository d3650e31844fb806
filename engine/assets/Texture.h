// Texture: base of the engine's textures. There is no GPU: a texture is its
// size and, in subclasses, its pixels; updateCount tells a renderer that the
// pixels changed since it last looked.
#pragma once

#include <cstdint>

#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

class AssetKindRegistry;

class Texture : public VelmarObject {
  VELMAR_OBJECT(Texture, VelmarObject)

 public:
  Texture() = default;

  /// Width in pixels.
  [[nodiscard]] int32_t width() const noexcept { return width_; }
  /// Height in pixels.
  [[nodiscard]] int32_t height() const noexcept { return height_; }
  /// Incremented by every Apply (and by loading new pixels).
  [[nodiscard]] uint32_t updateCount() const noexcept { return updateCount_; }

 protected:
  friend class AssetKindRegistry;  // destroys textures when their bundle is unloaded with its objects

  int32_t width_ = 0;
  int32_t height_ = 0;
  uint32_t updateCount_ = 0;
};

}  // namespace velmar
