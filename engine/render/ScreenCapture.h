// ScreenCapture: pictures of the screen. Screenshots are written as PNG (top row first, as image files are
// read); a script can also take the screen as a texture and read its pixels. A capture needs a graphics
// device: when none is open a headless one is opened for it; when that fails the capture reports an error
// and the game goes on.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/Ref.h"

namespace velmar {

class ScreenCapture {
 public:
  /// Writes the screen to `path` as PNG once this frame is drawn (at the end of its UI phase; called after
  /// that, in the next frame's). `superSize` is accepted for scripts; the picture is always screen-sized.
  static void CaptureScreenshot(const std::string& path, int32_t superSize = 1);
  /// Draws the frame as it stands now and returns it as an RGBA32 texture (pixel (0, 0) bottom-left), or
  /// null when no device can be had.
  [[nodiscard]] static Ref<Texture2D> CaptureScreenshotAsTexture(int32_t superSize = 1);
  /// `morlune run/exec --screenshot FRAME:FILE`: writes the screen after the UI phase of frame number
  /// `frame` (Time.frameCount; the first frame is 1).
  static void ScheduleAtFrame(int64_t frame, std::string path);
  /// Forgets pending screenshots (tests).
  static void Reset();

  /// Encodes RGBA pixels given bottom row first as a PNG file, top row first. False with `error` set.
  [[nodiscard]] static bool WritePng(const std::string& path, std::span<const uint8_t> rgbaBottomUp, int32_t width,
                                     int32_t height, std::string* error = nullptr);
  /// Reads a PNG into RGBA pixels bottom row first (the tests' golden images). False with `error` set.
  [[nodiscard]] static bool ReadPng(const std::string& path, std::vector<uint8_t>& rgbaBottomUp, int32_t& width,
                                    int32_t& height, std::string* error = nullptr);

  // The frame renderer's side.
  [[nodiscard]] static bool DueThisFrame();
  static void WriteDue();
  /// Opens a headless device when none is open; logs once when that is impossible.
  static bool EnsureDevice();
};

}  // namespace velmar
