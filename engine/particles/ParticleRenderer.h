// ParticleRenderer: draws the particles of the ParticleSystem beside it as quads facing the camera (or lying
// flat, or standing upright), sorted among the other 2D renderers by sorting layer and order as sprites
// are. Stretched and mesh particles draw as camera-facing quads: no content uses either.
#pragma once

#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace velmar {

class ParticleRenderer final : public Renderer {
  VELMAR_OBJECT(ParticleRenderer, Renderer)

 public:
  static void DeclareFields(FieldTable& t);

  [[nodiscard]] ParticleSystemRenderMode renderMode() const noexcept { return renderMode_; }
  void SetRenderMode(ParticleSystemRenderMode m) noexcept { renderMode_ = m; }
  [[nodiscard]] ParticleSystemSortMode sortMode() const noexcept { return sortMode_; }
  void SetSortMode(ParticleSystemSortMode m) noexcept { sortMode_ = m; }

  void Draw(DrawList& list) override;

 protected:
  [[nodiscard]] const char* defaultShaderName() const noexcept override { return "Particles/Alpha Blended"; }

 private:
  ParticleSystemRenderMode renderMode_ = ParticleSystemRenderMode::Billboard;
  ParticleSystemSortMode sortMode_ = ParticleSystemSortMode::None;
};

}  // namespace velmar
