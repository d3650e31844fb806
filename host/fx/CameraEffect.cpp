#include "host/fx/CameraEffect.h"

#include "engine/render/Graphics.h"
#include "engine/scene/FieldTable.h"

namespace game {

void CameraEffect::DeclareFields(velmar::FieldTable& t) { t.Add("material", &CameraEffect::material); }

void CameraEffect::OnAttached() {
  // Off until a script wants it; a template that stores it enabled switches it on again.
  SetEnabled(false);
  ImageEffect::OnAttached();
}

void CameraEffect::OnRenderImage(velmar::RenderTexture& source, velmar::RenderTexture* destination) {
  // An opaque copy: the camera's cleared background may be transparent, and must not show what was below.
  static const velmar::Ref<velmar::Material> copy =
      velmar::MakeRef<velmar::Material>(velmar::Shader::Find("Hidden/BlitCopy"));
  if (velmar::VelmarObject::IsNull(material.Get())) {
    velmar::Graphics::Blit(&source, destination, copy.Get());
    return;
  }
  // The callback may drop the material (or destroy this effect): hold it for the pass.
  const velmar::Ref<velmar::Material> pass = material;
  if (onRenderer) onRenderer();
  velmar::Graphics::Blit(&source, destination, pass.Get());
}

}  // namespace game
