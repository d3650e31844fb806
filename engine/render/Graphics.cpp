/*
 * Copies a picture over a whole render target or the screen by drawing one quad through a shader,
 * so that a material can change it on the way. It returns before drawing when no device is open or
 * the target has no frame buffer.
 */
#include "engine/render/Graphics.h"

#include "engine/input/Screen.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/DrawList.h"
#include "engine/render/Gl.h"
#include "engine/render/GpuObjects.h"
#include "engine/render/GraphicsDevice.h"

namespace velmar {

void Graphics::Blit(Texture* source, RenderTexture* dest, Material* material) {
  if (!GraphicsDevice::isOpen()) return;
  int32_t w = 0, h = 0;
  if (dest) {
    const uint32_t fb = GpuObjects::Framebuffer(*dest);
    if (fb == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    w = dest->width(), h = dest->height();
  } else {
    if (!GraphicsDevice::BindScreenTarget()) return;
    w = Screen::width(), h = Screen::height();
  }
  // A scissor box still enabled from earlier drawing would cut the copy down to part of the
  // target.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, w, h);
  static const Material plain;
  DrawState state;
  state.shader = material ? &BuiltinShaders::Resolve(material->shaderName()) : BuiltinShaders::Find("UI/Default");
  state.material = material ? material : &plain;
  state.mainTexture = source;
  DrawList list;
  list.SetState(state);
  const Color32 white{255, 255, 255, 255};
  // Submitted with the identity matrix, corners from -1 to 1 span the viewport in clip space.
  list.AddVertex({-1, -1, 0, white, 0, 0, 0, 0});
  list.AddVertex({-1, 1, 0, white, 0, 1, 0, 0});
  list.AddVertex({1, 1, 0, white, 1, 1, 0, 0});
  list.AddVertex({1, -1, 0, white, 1, 0, 0, 0});
  list.AddTriangle(0, 1, 2);
  list.AddTriangle(2, 3, 0);
  list.Submit(Matrix4x4::identity());
}

}  // namespace velmar
