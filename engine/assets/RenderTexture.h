// RenderTexture: a texture that cameras draw into (Camera::SetTargetTexture) and that materials and raw
// images can then show. Its pixels live only on the GPU; without a graphics device it is just a size.
#pragma once

#include <cstdint>

#include "engine/assets/Texture.h"
#include "engine/core/Ref.h"

namespace velmar {

class RenderTexture final : public Texture {
  VELMAR_OBJECT(RenderTexture, Texture)

 public:
  RenderTexture() = default;
  /// A `width` × `height` colour target (RGBA, 8 bits a channel); `depth` 0 gives it no depth or stencil
  /// buffer, any other value (16, 24) a 24-bit depth buffer with 8 stencil bits. Sizes are clamped to 1 … 8192.
  RenderTexture(int32_t width, int32_t height, int32_t depth = 24);
  /// Releases the frame buffer here, while this is still a RenderTexture (the base's destructor no longer
  /// knows it was one): temporaries go by their last reference, every frame for some effects.
  ~RenderTexture() override { ReleaseGpu(); }

  [[nodiscard]] int32_t depth() const noexcept { return depth_; }
  /// Changes the size; the GPU copy is made anew at its next use.
  void SetSize(int32_t width, int32_t height);

  /// Frame buffer and depth buffer names of the GPU copy (the render layer's).
  struct GpuTarget {
    uint32_t framebuffer = 0;
    uint32_t depthStencil = 0;
  };
  [[nodiscard]] GpuTarget& gpuTarget() noexcept { return target_; }

  /// Temporary targets as the engine hands them out; here simply new ones (released when the last
  /// reference goes).
  [[nodiscard]] static Ref<RenderTexture> GetTemporary(int32_t width, int32_t height, int32_t depth = 0);
  static void ReleaseTemporary(RenderTexture* texture);

 protected:
  void OnDestroyed() override { ReleaseGpu(); }

 private:
  int32_t depth_ = 24;
  GpuTarget target_;
};

}  // namespace velmar
