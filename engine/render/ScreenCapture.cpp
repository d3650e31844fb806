/*
 * Takes pictures of the screen, either as PNG files through a queue or directly as a texture.
 * CaptureScreenshot and ScheduleAtFrame only add requests; DueThisFrame tells whether one falls on
 * the current frame, and WriteDue reads the screen, writes the files and drops those requests.
 * CaptureScreenshotAsTexture skips the queue and renders at once. Pixels in memory run bottom row
 * first, and WritePng and ReadPng do the flip to and from the file's order.
 */
#include "engine/render/ScreenCapture.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "engine/core/Log.h"
#include "engine/loop/Time.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/ui/UIUpdates.h"

namespace velmar {

namespace {

struct Pending {
  int64_t frame;  // 0: the next drawn frame
  std::string path;
};

struct CaptureState {
  std::vector<Pending> pending;
  // Set after the first failed attempt to open a device and not cleared by Reset, so the attempt
  // and its error message are not repeated.
  bool deviceFailed = false;
};

CaptureState& C() {
  static CaptureState s;
  return s;
}

// Lets unique_ptr close the file on every return path of WritePng. unique_ptr does not call it for
// a null pointer, so a failed fopen is fine.
struct FileCloser {
  void operator()(FILE* f) const noexcept { std::fclose(f); }
};

}  // namespace

void ScreenCapture::CaptureScreenshot(const std::string& path, int32_t) {
  C().pending.push_back({0, path});
  FrameRenderer::RequestFrame();
}

void ScreenCapture::ScheduleAtFrame(int64_t frame, std::string path) {
  // 0 is reserved for "next drawn frame", so 0 and negative numbers become 1. Frames are matched
  // by equality, so the request has to be queued before WriteDue runs in that frame.
  C().pending.push_back({frame < 1 ? 1 : frame, std::move(path)});
}

void ScreenCapture::Reset() { C().pending.clear(); }

bool ScreenCapture::DueThisFrame() {
  const int64_t now = Time::frameCount();
  for (const Pending& p : C().pending) {
    // The same test as in WriteDue; the two must change together.
    if (p.frame == 0 || p.frame == now) return true;
  }
  return false;
}

bool ScreenCapture::EnsureDevice() {
  // Checked before deviceFailed, so a device opened elsewhere is used even after a failed attempt
  // here.
  if (GraphicsDevice::isOpen()) return true;
  CaptureState& c = C();
  if (c.deviceFailed) return false;
  std::string error;
  if (GraphicsDevice::Open({}, &error)) return true;
  c.deviceFailed = true;
  Log::Error("screen capture: no graphics device: " + error);
  return false;
}

void ScreenCapture::WriteDue() {
  CaptureState& c = C();
  const int64_t now = Time::frameCount();
  int32_t w = 0, h = 0;
  std::vector<uint8_t> pixels;
  for (auto it = c.pending.begin(); it != c.pending.end();) {
    if (it->frame != 0 && it->frame != now) {
      ++it;
      continue;
    }
    // Read only once a due request is found, then shared: two files for the same frame normally
    // cost one read.
    if (pixels.empty()) pixels = GraphicsDevice::ReadScreen(w, h);
    std::string error;
    if (pixels.empty()) {
      Log::Error("screenshot " + it->path + ": nothing was drawn");
    } else if (!WritePng(it->path, pixels, w, h, &error)) {
      Log::Error("screenshot " + it->path + ": " + error);
    } else {
      Log::Message("screenshot written: " + it->path);
    }
    // Removed whether or not the write succeeded, so a bad path is reported once and not retried
    // each frame. erase returns the next valid iterator.
    it = c.pending.erase(it);
  }
}

Ref<Texture2D> ScreenCapture::CaptureScreenshotAsTexture(int32_t) {
  if (!EnsureDevice()) return nullptr;
  // Meshes changed since the UI phase are rebuilt first, so the picture shows the state as it is now.
  UIUpdates::Run();
  if (!FrameRenderer::Render()) return nullptr;
  int32_t w = 0, h = 0;
  std::vector<uint8_t> pixels = GraphicsDevice::ReadScreen(w, h);
  if (pixels.empty()) return nullptr;
  Ref<Texture2D> t = MakeRef<Texture2D>(w, h);
  if (!t->LoadRawTextureData(pixels)) return nullptr;
  t->Apply();
  return t;
}

bool ScreenCapture::WritePng(const std::string& path, std::span<const uint8_t> rgba, int32_t width, int32_t height,
                             std::string* error) {
  auto fail = [&](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  // The size must match exactly: 2 by 3 pixels need 24 bytes. Widening before multiplying avoids
  // 32-bit overflow.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    return fail("bad picture size");
  }
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return fail("cannot write the file");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // info is null when either creation failed; the destroy call copes with a null png.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return fail("libpng could not start");
  }
  // Row pointers in reverse order do the flip without copying pixels: with height 3, rows[0]
  // points at row 2. The vector is built before setjmp because a longjmp runs no destructors.
  std::vector<png_const_bytep> rows(static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    rows[static_cast<size_t>(y)] = rgba.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4;
  }
  // libpng reports errors by jumping back here with a nonzero value, so this must come before the
  // first call that writes.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return fail("libpng failed while writing");
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_rows(png, const_cast<png_bytepp>(rows.data()), static_cast<png_uint_32>(height));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Pushes out buffered bytes while an error can still be returned; the result of the fclose in
  // FileCloser is ignored.
  if (std::fflush(file.get()) != 0) return fail("cannot write the file");
  return true;
}

bool ScreenCapture::ReadPng(const std::string& path, std::vector<uint8_t>& out, int32_t& width, int32_t& height,
                            std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    if (error) *error = image.message;
    return false;
  }
  // Asks libpng to convert any PNG to 8-bit RGBA. It must be set before PNG_IMAGE_SIZE and the row
  // stride, which are computed from the format.
  image.format = PNG_FORMAT_RGBA;
  width = static_cast<int32_t>(image.width);
  height = static_cast<int32_t>(image.height);
  out.assign(PNG_IMAGE_SIZE(image), 0);
  // A negative row stride reads the file's top row into the last row of the buffer: bottom row first.
  if (!png_image_finish_read(&image, nullptr, out.data(), -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image)),
                             nullptr)) {
    if (error) *error = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace velmar
