// Texture2D: a 2D texture of RGBA8 pixels held in memory, made from a PNG,
// JPEG or WebP file or filled with raw bytes. Pixel (0, 0) is the bottom-left
// corner and rows run bottom-up, as everywhere in the engine.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/core/Vector.h"

namespace velmar {

class Texture2D final : public Texture {
  VELMAR_OBJECT(Texture2D, Texture)

 public:
  Texture2D() = default;
  /// A texture of `width` × `height` transparent black pixels. Sizes outside
  /// 1 … 16384 (or above the pixel cap) are programmer errors.
  Texture2D(int32_t width, int32_t height);

  /// Decodes a PNG, JPEG or WebP file into a new texture; null with `error`
  /// set when the bytes do not decode.
  [[nodiscard]] static Ref<Texture2D> Decode(std::span<const uint8_t> encoded, std::string* error = nullptr);

  /// Replaces size and pixels with the decoded image. On failure returns false
  /// and the texture keeps its old contents.
  [[nodiscard]] bool LoadImage(std::span<const uint8_t> encoded, std::string* error = nullptr);
  /// Replaces the pixels with `rgba`: exactly width × height × 4 bytes, rows
  /// bottom-up. Any other length returns false and changes nothing. Call
  /// Apply afterwards, as for SetPixel.
  [[nodiscard]] bool LoadRawTextureData(std::span<const uint8_t> rgba);
  /// Writes a `w` × `h` block of pixels (RGBA8, rows bottom-up) with its bottom-left corner at (x, y),
  /// leaving the rest. False, changing nothing, when the block leaves the texture or `data` has another
  /// length. Call Apply afterwards. Glyph atlases fill their textures this way, glyph by glyph.
  [[nodiscard]] bool SetPixelRegion(int32_t x, int32_t y, int32_t w, int32_t h, std::span<const uint8_t> data);
  /// Makes pending pixel changes visible to renderers (bumps updateCount).
  void Apply() noexcept { ++updateCount_; }

  /// Colour of one pixel, components 0 … 1 (r, g, b, a as x, y, z, w).
  /// Coordinates are clamped to the texture; an empty texture gives 0.
  [[nodiscard]] Vector4 GetPixel(int32_t x, int32_t y) const noexcept;
  /// Sets one pixel (components clamped to 0 … 1); outside the texture nothing happens.
  void SetPixel(int32_t x, int32_t y, Vector4 color) noexcept;
  /// The pixels, width × height × 4 bytes, rows bottom-up. Valid until the
  /// texture's pixels are next replaced.
  [[nodiscard]] std::span<const uint8_t> GetRawTextureData() const noexcept { return pixels_; }

 protected:
  /// A destroyed texture frees its pixels at once; the object may outlive it.
  void OnDestroyed() override;

 private:
  std::vector<uint8_t> pixels_;
};

}  // namespace velmar
