// GraphicsDevice: the one OpenGL ES 3.0 context the renderer draws with, and the screen it draws to.
//
// Headless (tests, CI, `exec`, `run --screenshot`): EGL's surfaceless platform (Mesa; llvmpipe when there
// is no GPU), the screen being an off-screen frame buffer of Screen's size. Windowed (`run --window`): an
// SDL2 window with a GLES context; frames are drawn into the same off-screen screen buffer and copied to
// the window, so a window's frame is the headless frame. The window can be resized: the screen takes the
// window's size (and with it the screen buffer, the cameras and the canvases), and a size the game sets
// through Screen.SetResolution resizes the window. Without a device nothing is drawn and the rest of the
// engine runs as before.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmar {

class GraphicsDevice {
 public:
  struct Options {
    bool window = false;
    int32_t width = 0;  ///< window size; 0 takes Screen's
    int32_t height = 0;
    std::string title = "morlune";
  };

  /// Opens the device (closing one already open). False with `error` set to a sentence for the player
  /// when there is no EGL, no GLES 3 context, no display for a window. Never throws, never aborts.
  [[nodiscard]] static bool Open(const Options& options, std::string* error = nullptr);
  /// Releases every GPU object (textures forget their copies) and the context. Safe when none is open.
  static void Close() noexcept;
  [[nodiscard]] static bool isOpen() noexcept;
  [[nodiscard]] static bool windowed() noexcept;

  /// GL_RENDERER, GL_VERSION, GL_VENDOR of the open device ("" when none).
  [[nodiscard]] static const std::string& rendererName() noexcept;
  [[nodiscard]] static const std::string& versionText() noexcept;
  [[nodiscard]] static const std::string& vendorName() noexcept;
  [[nodiscard]] static int32_t maxTextureSize() noexcept;

  /// Binds the screen's frame buffer, (re)made at Screen's size. False without a device.
  [[nodiscard]] static bool BindScreenTarget();
  /// The screen frame buffer's name (0 when none yet).
  [[nodiscard]] static uint32_t screenFramebuffer() noexcept;
  /// Reads the screen's pixels as RGBA rows, bottom row first. Empty without a device.
  [[nodiscard]] static std::vector<uint8_t> ReadScreen(int32_t& width, int32_t& height);
  /// Windowed: copies the screen buffer to the window and shows it. Headless: nothing.
  static void Present();
  /// Windowed: reads the window's own back buffer after the last Present copy (for the window test).
  [[nodiscard]] static std::vector<uint8_t> ReadWindow(int32_t& width, int32_t& height);

  /// Windowed: the window's events since the last call, handed to `sink` as SDL events (by pointer, to
  /// keep SDL out of this header). Returns false when the window was closed. Keeps the window and the
  /// screen the same size: first the window takes a size the game set, then the screen a size the window
  /// was given.
  static bool PumpEvents(const std::function<void(const void* sdlEvent)>& sink);
};

}  // namespace velmar
