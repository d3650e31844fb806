// WebPPictures: small lossless WebP files for the map tests, so that every decoded pixel is known exactly.
#pragma once

#include <webp/encode.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace game::testing {

/// A size × size picture whose pixel (x, y) (y = 0 the first row of the file) is color(x, y) = 0xRRGGBBAA.
inline std::vector<uint8_t> EncodeWebP(int32_t size, bool alpha, const std::function<uint32_t(int, int)>& color,
                                       int32_t height = -1) {
  const int32_t h = height < 0 ? size : height;
  const int bpp = alpha ? 4 : 3;
  std::vector<uint8_t> pixels(size_t(size) * size_t(h) * bpp);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < size; ++x) {
      const uint32_t c = color(x, y);
      uint8_t* p = &pixels[(size_t(y) * size + x) * bpp];
      p[0] = uint8_t(c >> 24);
      p[1] = uint8_t(c >> 16);
      p[2] = uint8_t(c >> 8);
      if (alpha) p[3] = uint8_t(c);
    }
  }
  uint8_t* out = nullptr;
  const size_t n = alpha ? WebPEncodeLosslessRGBA(pixels.data(), size, h, size * bpp, &out)
                         : WebPEncodeLosslessRGB(pixels.data(), size, h, size * bpp, &out);
  std::vector<uint8_t> file(out, out + n);
  WebPFree(out);
  return file;
}

/// A picture of one colour.
inline std::vector<uint8_t> SolidWebP(int32_t size, bool alpha, uint32_t rgba) {
  return EncodeWebP(size, alpha, [rgba](int, int) { return rgba; });
}

}  // namespace game::testing
