// Texture: base of the engine's textures: size, sampling settings and the link to the GPU copy. The pixels
// live in subclasses; updateCount tells the renderer that they changed since it last uploaded them.
//
// The GPU copy belongs to the render layer (engine/render/GpuTextures): it is made on first use, renewed
// when updateCount moves, and released when the texture is destroyed or freed, or when the graphics device
// closes first. Without a graphics device a texture never has one.
#pragma once

#include <cstdint>

#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

class AssetKindRegistry;

/// How texels are sampled. The numbers are fixed (scripts and templates use them).
enum class FilterMode : int32_t { Point = 0, Bilinear = 1, Trilinear = 2 };
/// What lies outside 0 … 1 texture coordinates. The numbers are fixed.
enum class TextureWrapMode : int32_t { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };

class Texture : public VelmarObject {
  VELMAR_OBJECT(Texture, VelmarObject)

 public:
  Texture() = default;
  ~Texture() override;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  /// Width in pixels.
  [[nodiscard]] int32_t width() const noexcept { return width_; }
  /// Height in pixels.
  [[nodiscard]] int32_t height() const noexcept { return height_; }
  /// Incremented by every Apply (and by loading new pixels).
  [[nodiscard]] uint32_t updateCount() const noexcept { return updateCount_; }

  [[nodiscard]] FilterMode filterMode() const noexcept { return filterMode_; }
  void SetFilterMode(FilterMode m) noexcept { filterMode_ = m, ++samplerCount_; }
  /// Both directions; setting it sets both.
  [[nodiscard]] TextureWrapMode wrapMode() const noexcept { return wrapModeU_; }
  void SetWrapMode(TextureWrapMode m) noexcept { wrapModeU_ = wrapModeV_ = m, ++samplerCount_; }
  [[nodiscard]] TextureWrapMode wrapModeU() const noexcept { return wrapModeU_; }
  void SetWrapModeU(TextureWrapMode m) noexcept { wrapModeU_ = m, ++samplerCount_; }
  [[nodiscard]] TextureWrapMode wrapModeV() const noexcept { return wrapModeV_; }
  void SetWrapModeV(TextureWrapMode m) noexcept { wrapModeV_ = m, ++samplerCount_; }
  /// Accepted and kept for scripts; the software rasteriser samples without it.
  [[nodiscard]] int32_t anisoLevel() const noexcept { return anisoLevel_; }
  void SetAnisoLevel(int32_t level) noexcept { anisoLevel_ = level; }
  /// Levels of the mip chain: 1 without mipmaps.
  [[nodiscard]] virtual int32_t mipmapCount() const noexcept { return 1; }

  /// The render layer's record of the GPU copy. Only engine/render reads or writes it.
  struct GpuLink {
    uint32_t name = 0;                          ///< GL texture name; 0: no GPU copy
    uint32_t uploaded = 0;                      ///< updateCount of the pixels the copy holds
    uint32_t sampler = 0;                       ///< samplerCount the copy's parameters were set from
    int32_t width = 0, height = 0, format = 0;  ///< storage the copy was made with
  };
  [[nodiscard]] GpuLink& gpu() noexcept { return gpu_; }
  /// Changes whenever a sampling setting does.
  [[nodiscard]] uint32_t samplerCount() const noexcept { return samplerCount_; }

  /// Set by the render layer while a graphics device is open: frees a texture's GPU copy.
  static inline void (*releaseGpu)(Texture&) noexcept = nullptr;

 protected:
  friend class AssetKindRegistry;  // destroys textures when their bundle is unloaded with its objects
  /// Frees the GPU copy (a destroyed texture keeps no GPU memory).
  void ReleaseGpu() noexcept;

  int32_t width_ = 0;
  int32_t height_ = 0;
  uint32_t updateCount_ = 0;
  FilterMode filterMode_ = FilterMode::Bilinear;
  TextureWrapMode wrapModeU_ = TextureWrapMode::Repeat;
  TextureWrapMode wrapModeV_ = TextureWrapMode::Repeat;
  int32_t anisoLevel_ = 1;
  uint32_t samplerCount_ = 1;

 private:
  GpuLink gpu_;
};

}  // namespace velmar
