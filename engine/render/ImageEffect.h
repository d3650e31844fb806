// ImageEffect: a behaviour on a camera's object that post-processes what the camera drew. When a camera has
// enabled effects, it draws into a render texture of its target's size instead, and each effect in
// component order passes the picture on (the last one into the camera's own target, or the screen).
#pragma once

#include "engine/assets/RenderTexture.h"
#include "engine/scene/ScriptBehaviour.h"

namespace velmar {

class ImageEffect : public ScriptBehaviour {
  VELMAR_OBJECT(ImageEffect, ScriptBehaviour)

 public:
  /// Called while the frame is drawn, once the camera's picture is finished in `source`: draw the result
  /// into `destination` (null: the screen), for example with Graphics::Blit. An effect that draws nothing
  /// leaves the destination as it was. Neither texture is the effect's to keep: the renderer reuses them.
  virtual void OnRenderImage(RenderTexture& source, RenderTexture* destination) = 0;
};

}  // namespace velmar
