// Screen: size and density of the display the game draws to. There is no real display in a headless run, so
// the size is whatever the program or a test sets (1280 × 720 at 160 dpi until then).
//
// Screen coordinates, used by Input, Camera, the UI and the event system: pixels with the origin at the
// bottom-left corner of the screen, x to the right, y upwards; (width, height) is the top-right corner.
#pragma once

#include <cstdint>
#include <vector>

namespace velmar {

/// One display mode.
struct Resolution {
  int32_t width = 0;
  int32_t height = 0;
  int32_t refreshRate = 60;  ///< Hz

  constexpr bool operator==(const Resolution&) const noexcept = default;
};

class Screen {
 public:
  static constexpr int32_t kDefaultWidth = 1280;
  static constexpr int32_t kDefaultHeight = 720;
  static constexpr float kDefaultDpi = 160.0f;

  /// Size of the drawing surface in pixels.
  [[nodiscard]] static int32_t width() noexcept;
  [[nodiscard]] static int32_t height() noexcept;
  /// Pixels per inch of the display.
  [[nodiscard]] static float dpi() noexcept;
  static void SetDpi(float dpi) noexcept;
  [[nodiscard]] static bool fullScreen() noexcept;

  /// The mode in use now.
  [[nodiscard]] static Resolution currentResolution() noexcept;
  /// The modes the display offers; the current one is always among them.
  [[nodiscard]] static const std::vector<Resolution>& resolutions() noexcept;
  /// Switches the drawing surface to `width` × `height` pixels (each at least 1). Canvases and cameras follow
  /// at the next UI update; a size not yet listed in resolutions() is added to it.
  static void SetResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate = 60);

  /// Back to 1280 × 720, 160 dpi, windowed (tests).
  static void ResetForTests();
};

}  // namespace velmar
