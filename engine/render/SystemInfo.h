// SystemInfo: what the device offers, as games ask it (graphics device, memory, processor, system). The
// graphics entries describe the open graphics device; without one they describe the null device, as an
// engine run without graphics does.
#pragma once

#include <cstdint>
#include <string>

namespace velmar {

/// The graphics APIs an engine of this kind names; the numbers are fixed (scripts compare them).
enum class GraphicsDeviceType : int32_t { OpenGL2 = 0, Null = 4, OpenGLES2 = 8, OpenGLES3 = 11, OpenGLCore = 17 };

class SystemInfo {
 public:
  [[nodiscard]] static std::string graphicsDeviceName();
  [[nodiscard]] static std::string graphicsDeviceVendor();
  [[nodiscard]] static std::string graphicsDeviceVersion();
  [[nodiscard]] static GraphicsDeviceType graphicsDeviceType();
  /// Megabytes; the software rasteriser shares the system's memory, so this is the system's.
  [[nodiscard]] static int32_t graphicsMemorySize();
  [[nodiscard]] static int32_t maxTextureSize();
  [[nodiscard]] static bool supportsRenderTextures();
  [[nodiscard]] static std::string deviceModel();
  [[nodiscard]] static std::string deviceName();
  [[nodiscard]] static std::string operatingSystem();
  [[nodiscard]] static int32_t processorCount();
  [[nodiscard]] static std::string processorType();
  /// Megabytes.
  [[nodiscard]] static int32_t systemMemorySize();
};

}  // namespace velmar
