#include "tests/engine/assets/AssetTestSupport.h"

#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>

namespace velmar::test {

TestImage TwoBandImage(int w, int h, std::array<uint8_t, 4> top, std::array<uint8_t, 4> bottom) {
  TestImage img{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y) {
    const auto& c = y < h / 2 ? top : bottom;
    for (int x = 0; x < w; ++x) std::memcpy(&img.rgba[(static_cast<size_t>(y) * w + x) * 4], c.data(), 4);
  }
  return img;
}

std::vector<uint8_t> EncodePng(const TestImage& image) {
  png_image png;
  std::memset(&png, 0, sizeof(png));
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr));
  std::vector<uint8_t> out(size);
  EXPECT_TRUE(png_image_write_to_memory(&png, out.data(), &size, 0, image.rgba.data(), 0, nullptr));
  out.resize(size);
  return out;
}

std::vector<uint8_t> EncodeJpeg(const TestImage& image, int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(image.width);
  cinfo.image_height = static_cast<JDIMENSION>(image.height);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t stride = static_cast<size_t>(image.width) * 4;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(image.rgba.data()) + cinfo.next_scanline * stride;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

std::vector<uint8_t> EncodeWebPLossless(const TestImage& image) {
  uint8_t* buffer = nullptr;
  size_t size = WebPEncodeLosslessRGBA(image.rgba.data(), image.width, image.height, image.width * 4, &buffer);
  std::vector<uint8_t> out(buffer, buffer + size);
  WebPFree(buffer);
  return out;
}

std::vector<uint8_t> MakeWav(int channels, int rate, int bits, const std::vector<uint8_t>& data, int formatTag) {
  std::vector<uint8_t> w;
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(t[i]));
  };
  auto u = [&](uint32_t v, int width) {
    for (int i = 0; i < width; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const int blockAlign = channels * bits / 8;
  tag("RIFF");
  u(static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size()), 4);
  tag("WAVE");
  tag("fmt ");
  u(16, 4);
  u(static_cast<uint32_t>(formatTag), 2);
  u(static_cast<uint32_t>(channels), 2);
  u(static_cast<uint32_t>(rate), 4);
  u(static_cast<uint32_t>(rate * blockAlign), 4);
  u(static_cast<uint32_t>(blockAlign), 2);
  u(static_cast<uint32_t>(bits), 2);
  tag("data");
  u(static_cast<uint32_t>(data.size()), 4);
  for (uint8_t b : data) w.push_back(b);
  return w;
}

}  // namespace velmar::test
