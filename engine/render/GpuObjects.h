// GpuObjects: the GPU copies of textures and render targets, and the shader programs, while a graphics
// device is open. Every texture with a GPU copy is known here, so that closing the device releases all of
// them and destroying a texture releases its own. A texture may drop its last reference on another thread
// (an I/O worker's load); its GPU names are then deleted by the drawing thread at its next frame, since GL
// calls belong to the thread of the context.
#pragma once

#include <cstdint>

namespace velmar {

class Texture;
class RenderTexture;
struct BuiltinShader;

class GpuObjects {
 public:
  /// Binds `texture` (uploaded first when new or changed) to texture unit `unit`; null binds the white
  /// texture. Returns false without a device.
  static bool BindTexture(Texture* texture, int32_t unit);
  /// The frame buffer of a render texture (made on first use or after a size change); 0 without a device.
  /// Not bound: callers bind it (only its making leaves it bound).
  [[nodiscard]] static uint32_t Framebuffer(RenderTexture& target);
  /// The linked program of a built-in shader; 0 when it failed to build (a programmer error, logged once).
  [[nodiscard]] static uint32_t Program(const BuiltinShader& shader);

  /// Textures that hold a GPU copy now (for tests of the release).
  [[nodiscard]] static int32_t liveTextureCount() noexcept;
  /// Deletes the GPU names of textures destroyed on other threads since the last call (drawing thread;
  /// each frame does it first). Returns how many textures they were.
  static int32_t DeleteReleased() noexcept;

 private:
  friend class GraphicsDevice;
  static void OnDeviceOpened();
  static void OnDeviceClosing() noexcept;
  static void Release(Texture& texture) noexcept;
};

}  // namespace velmar
