#include "engine/assets/ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

namespace velmar {

namespace {

bool SizeAccepted(int64_t w, int64_t h, std::string& error) {
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxImagePixels) {
    error = "image size " + std::to_string(w) + "x" + std::to_string(h) + " not accepted";
    return false;
  }
  return true;
}

void FlipRows(DecodedImage& img) {
  const size_t stride = static_cast<size_t>(img.width) * 4;
  std::vector<uint8_t> row(stride);
  for (int32_t top = 0, bottom = img.height - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = img.rgba.data() + static_cast<size_t>(top) * stride;
    uint8_t* b = img.rgba.data() + static_cast<size_t>(bottom) * stride;
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
}

// PNG through libpng's simplified API, which keeps its setjmp/longjmp inside
// the library; the image comes out top-down.
bool DecodePng(std::span<const uint8_t> file, DecodedImage& out, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    error = std::string("png: ") + image.message;
    return false;
  }
  if (!SizeAccepted(image.width, image.height, error)) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int32_t>(image.width);
  out.height = static_cast<int32_t>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    error = std::string("png: ") + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

// libjpeg reports fatal errors through error_exit, which must not return; we
// jump back to DecodeJpegFrame. Only trivially destructible objects live in
// the frames that the jump skips (libjpeg's own and JpegErrorExit).
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings (a truncated scan, say) are not fatal; libjpeg would print them.
void JpegSilence(j_common_ptr) {}

// The decoder proper. `out` belongs to the caller, outside the jump's range.
bool DecodeJpegFrame(const uint8_t* data, size_t size, DecodedImage* out, char* message, size_t messageSize) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.output_message = JpegSilence;
  err.message[0] = '\0';
  if (setjmp(err.jump)) {
    std::snprintf(message, messageSize, "jpeg: %s", err.message);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  const int64_t w = cinfo.image_width;
  const int64_t h = cinfo.image_height;
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxImagePixels) {
    std::snprintf(message, messageSize, "image size %lldx%lld not accepted", static_cast<long long>(w),
                  static_cast<long long>(h));
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  out->width = static_cast<int32_t>(cinfo.output_width);
  out->height = static_cast<int32_t>(cinfo.output_height);
  out->rgba.resize(static_cast<size_t>(out->width) * static_cast<size_t>(out->height) * 4);
  const size_t stride = static_cast<size_t>(out->width) * 4;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out->rgba.data() + static_cast<size_t>(cinfo.output_scanline) * stride;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

bool DecodeJpeg(std::span<const uint8_t> file, DecodedImage& out, std::string& error) {
  char message[JMSG_LENGTH_MAX + 16];
  if (DecodeJpegFrame(file.data(), file.size(), &out, message, sizeof(message))) return true;
  error = message;
  return false;
}

bool DecodeWebP(std::span<const uint8_t> file, DecodedImage& out, std::string& error) {
  int w = 0;
  int h = 0;
  if (!WebPGetInfo(file.data(), file.size(), &w, &h)) {
    error = "webp: not a decodable WebP image";
    return false;
  }
  if (!SizeAccepted(w, h, error)) return false;
  out.width = w;
  out.height = h;
  const size_t stride = static_cast<size_t>(w) * 4;
  out.rgba.resize(stride * static_cast<size_t>(h));
  if (!WebPDecodeRGBAInto(file.data(), file.size(), out.rgba.data(), out.rgba.size(), static_cast<int>(stride))) {
    error = "webp: decoding failed";
    return false;
  }
  return true;
}

}  // namespace

ImageFormat DetectImageFormat(std::span<const uint8_t> f) noexcept {
  static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (f.size() >= 8 && std::memcmp(f.data(), kPng, 8) == 0) return ImageFormat::Png;
  if (f.size() >= 3 && f[0] == 0xFF && f[1] == 0xD8 && f[2] == 0xFF) return ImageFormat::Jpeg;
  if (f.size() >= 12 && std::memcmp(f.data(), "RIFF", 4) == 0 && std::memcmp(f.data() + 8, "WEBP", 4) == 0) {
    return ImageFormat::WebP;
  }
  return ImageFormat::Unknown;
}

bool DecodeImage(std::span<const uint8_t> file, DecodedImage& out, std::string& error) {
  out = DecodedImage{};
  bool ok = false;
  switch (DetectImageFormat(file)) {
    case ImageFormat::Png:
      ok = DecodePng(file, out, error);
      break;
    case ImageFormat::Jpeg:
      ok = DecodeJpeg(file, out, error);
      break;
    case ImageFormat::WebP:
      ok = DecodeWebP(file, out, error);
      break;
    case ImageFormat::Unknown:
      error = "not a PNG, JPEG or WebP image";
      break;
  }
  if (!ok) {
    out = DecodedImage{};
    return false;
  }
  FlipRows(out);
  return true;
}

}  // namespace velmar
