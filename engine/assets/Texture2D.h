// Texture2D: a 2D texture whose pixels are held in memory (RGBA32 unless made
// with another format), made from a PNG, JPEG or WebP file or filled with raw
// bytes. Pixel (0, 0) is the bottom-left corner and rows run bottom-up, as
// everywhere in the engine. The renderer uploads the pixels when updateCount
// moves: only the changed rectangle when the changes were made through
// SetPixel / SetPixelRegion and the size stayed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/core/Vector.h"

namespace velmar {

/// Pixel layouts of raw texture data. The numbers are fixed (scripts use them).
enum class TextureFormat : int32_t { Alpha8 = 1, RGB24 = 3, RGBA32 = 4 };

/// Bytes per pixel of `f`.
[[nodiscard]] constexpr int32_t BytesPerPixel(TextureFormat f) noexcept {
  return f == TextureFormat::Alpha8 ? 1 : f == TextureFormat::RGB24 ? 3 : 4;
}

class Texture2D final : public Texture {
  VELMAR_OBJECT(Texture2D, Texture)

 public:
  Texture2D() = default;
  /// A texture of `width` × `height` transparent black pixels. Sizes outside
  /// 1 … 16384 (or above the pixel cap) are programmer errors. With `mipChain`
  /// the GPU copy gets a full mip chain, built at each upload.
  Texture2D(int32_t width, int32_t height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

  [[nodiscard]] TextureFormat format() const noexcept { return format_; }
  [[nodiscard]] bool mipChain() const noexcept { return mipChain_; }
  [[nodiscard]] int32_t mipmapCount() const noexcept override;

  /// Decodes a PNG, JPEG or WebP file into a new texture; null with `error`
  /// set when the bytes do not decode.
  [[nodiscard]] static Ref<Texture2D> Decode(std::span<const uint8_t> encoded, std::string* error = nullptr);

  /// Replaces size and pixels with the decoded image. On failure returns false
  /// and the texture keeps its old contents.
  [[nodiscard]] bool LoadImage(std::span<const uint8_t> encoded, std::string* error = nullptr);
  /// Replaces the pixels with `data` in the texture's format: exactly width ×
  /// height × BytesPerPixel(format) bytes, rows bottom-up. Any other length
  /// returns false and changes nothing. Call Apply afterwards, as for SetPixel.
  [[nodiscard]] bool LoadRawTextureData(std::span<const uint8_t> data);
  /// Writes a `w` × `h` block of pixels in the texture's format (rows
  /// bottom-up) with its bottom-left corner at (x, y). False, changing nothing,
  /// when the block leaves the texture or `data` has another length. Call Apply
  /// afterwards; only the changed rectangle is uploaded again. Glyph atlases fill their
  /// textures this way, glyph by glyph.
  [[nodiscard]] bool SetPixelRegion(int32_t x, int32_t y, int32_t w, int32_t h, std::span<const uint8_t> data);
  /// Makes pending pixel changes visible to renderers (bumps updateCount).
  void Apply() noexcept { ++updateCount_; }

  /// Rectangle (x, y, width, height) of the pixels changed since the renderer
  /// last took it; width 0 when none or when the whole texture must go up.
  struct Region {
    int32_t x = 0, y = 0, w = 0, h = 0;
  };
  /// The renderer's hand-over: the changed rectangle, then forgets it.
  [[nodiscard]] Region TakeChangedRegion() noexcept;

  /// Colour of one pixel, components 0 … 1 (r, g, b, a as x, y, z, w).
  /// Coordinates are clamped to the texture; an empty texture gives 0.
  [[nodiscard]] Vector4 GetPixel(int32_t x, int32_t y) const noexcept;
  /// Sets one pixel (components clamped to 0 … 1); outside the texture nothing happens.
  void SetPixel(int32_t x, int32_t y, Vector4 color) noexcept;
  /// The pixels, width × height × BytesPerPixel(format) bytes, rows bottom-up.
  /// Valid until the texture's pixels are next replaced.
  [[nodiscard]] std::span<const uint8_t> GetRawTextureData() const noexcept { return pixels_; }

 protected:
  /// A destroyed texture frees its pixels at once; the object may outlive it.
  void OnDestroyed() override;

 private:
  void MarkChanged(int32_t x, int32_t y, int32_t w, int32_t h) noexcept;
  /// The whole texture must go up at the next upload (new size or contents).
  void MarkAllChanged() noexcept { changed_ = {}, allChanged_ = true; }

  std::vector<uint8_t> pixels_;
  TextureFormat format_ = TextureFormat::RGBA32;
  bool mipChain_ = false;
  Region changed_;
  bool allChanged_ = true;
};

}  // namespace velmar
