#include "engine/assets/Texture2D.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/assets/ImageDecoder.h"

namespace velmar {

Texture2D::Texture2D(int32_t width, int32_t height, TextureFormat format, bool mipChain)
    : format_(format), mipChain_(mipChain) {
  assert(width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         int64_t{width} * height <= kMaxImagePixels && "texture size out of range");
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * BytesPerPixel(format), 0);
}

int32_t Texture2D::mipmapCount() const noexcept {
  if (!mipChain_ || width_ <= 0 || height_ <= 0) return 1;
  return std::bit_width(static_cast<uint32_t>(std::max(width_, height_)));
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
  format_ = TextureFormat::RGBA32;
  MarkAllChanged();
  ++updateCount_;
  return true;
}

bool Texture2D::LoadRawTextureData(std::span<const uint8_t> data) {
  if (data.size() != pixels_.size()) return false;
  std::copy(data.begin(), data.end(), pixels_.begin());
  MarkAllChanged();
  return true;
}

bool Texture2D::SetPixelRegion(int32_t x, int32_t y, int32_t w, int32_t h, std::span<const uint8_t> data) {
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > width_ - w || y > height_ - h) return false;
  const size_t bpp = static_cast<size_t>(BytesPerPixel(format_));
  const size_t row = static_cast<size_t>(w) * bpp;
  if (data.size() != row * static_cast<size_t>(h)) return false;
  for (int32_t r = 0; r < h; ++r) {
    std::memcpy(pixels_.data() + (static_cast<size_t>(y + r) * static_cast<size_t>(width_) + x) * bpp,
                data.data() + static_cast<size_t>(r) * row, row);
  }
  MarkChanged(x, y, w, h);
  return true;
}

void Texture2D::MarkChanged(int32_t x, int32_t y, int32_t w, int32_t h) noexcept {
  if (allChanged_) return;
  if (changed_.w == 0) {
    changed_ = {x, y, w, h};
    return;
  }
  const int32_t x0 = std::min(changed_.x, x), y0 = std::min(changed_.y, y);
  const int32_t x1 = std::max(changed_.x + changed_.w, x + w), y1 = std::max(changed_.y + changed_.h, y + h);
  changed_ = {x0, y0, x1 - x0, y1 - y0};
}

Texture2D::Region Texture2D::TakeChangedRegion() noexcept {
  const Region r = allChanged_ ? Region{} : changed_;
  changed_ = {};
  allChanged_ = false;
  return r;
}

Vector4 Texture2D::GetPixel(int32_t x, int32_t y) const noexcept {
  if (pixels_.empty()) return {};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const int32_t bpp = BytesPerPixel(format_);
  const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * static_cast<size_t>(width_) + x) * bpp;
  switch (format_) {
    case TextureFormat::Alpha8:
      return {1.0f, 1.0f, 1.0f, p[0] / 255.0f};
    case TextureFormat::RGB24:
      return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
    case TextureFormat::RGBA32:
      break;
  }
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int32_t x, int32_t y, Vector4 color) noexcept {
  if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  auto byte = [](float v) {
    if (std::isnan(v)) v = 0.0f;
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  const int32_t bpp = BytesPerPixel(format_);
  uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * static_cast<size_t>(width_) + x) * bpp;
  if (format_ == TextureFormat::Alpha8) {
    p[0] = byte(color.w);
  } else {
    p[0] = byte(color.x);
    p[1] = byte(color.y);
    p[2] = byte(color.z);
    if (bpp == 4) p[3] = byte(color.w);
  }
  MarkChanged(x, y, 1, 1);
}

void Texture2D::OnDestroyed() {
  std::vector<uint8_t>().swap(pixels_);
  ReleaseGpu();
}

}  // namespace velmar
