#include "engine/assets/Texture2D.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/assets/ImageDecoder.h"

namespace velmar {

Texture2D::Texture2D(int32_t width, int32_t height) {
  assert(width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         int64_t{width} * height <= kMaxImagePixels && "texture size out of range");
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
}

Ref<Texture2D> Texture2D::Decode(std::span<const uint8_t> encoded, std::string* error) {
  Ref<Texture2D> t = MakeRef<Texture2D>();
  if (!t->LoadImage(encoded, error)) return nullptr;
  return t;
}

bool Texture2D::LoadImage(std::span<const uint8_t> encoded, std::string* error) {
  DecodedImage image;
  std::string reason;
  if (!DecodeImage(encoded, image, reason)) {
    if (error) *error = std::move(reason);
    return false;
  }
  width_ = image.width;
  height_ = image.height;
  pixels_ = std::move(image.rgba);
  ++updateCount_;
  return true;
}

bool Texture2D::LoadRawTextureData(std::span<const uint8_t> rgba) {
  if (rgba.size() != pixels_.size()) return false;
  std::copy(rgba.begin(), rgba.end(), pixels_.begin());
  return true;
}

bool Texture2D::SetPixelRegion(int32_t x, int32_t y, int32_t w, int32_t h, std::span<const uint8_t> data) {
  if (x < 0 || y < 0 || w < 0 || h < 0 || x > width_ - w || y > height_ - h) return false;
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  if (data.size() != rowBytes * static_cast<size_t>(h)) return false;
  for (int32_t row = 0; row < h; ++row) {
    std::copy_n(data.data() + rowBytes * static_cast<size_t>(row), rowBytes,
                pixels_.data() + (static_cast<size_t>(y + row) * static_cast<size_t>(width_) + x) * 4);
  }
  return true;
}

Vector4 Texture2D::GetPixel(int32_t x, int32_t y) const noexcept {
  if (pixels_.empty()) return {};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * static_cast<size_t>(width_) + x) * 4;
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int32_t x, int32_t y, Vector4 color) noexcept {
  if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  auto byte = [](float v) {
    if (std::isnan(v)) v = 0.0f;
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * static_cast<size_t>(width_) + x) * 4;
  p[0] = byte(color.x);
  p[1] = byte(color.y);
  p[2] = byte(color.z);
  p[3] = byte(color.w);
}

void Texture2D::OnDestroyed() { std::vector<uint8_t>().swap(pixels_); }

}  // namespace velmar
