// AfterImageEffects: a ghost trail behind a moving unit: every `interval` seconds a frozen copy of a skinned
// mesh renderer's pose, each with its own material copy, fading from the material's own "_Alpha" to nothing
// over `life` seconds of unscaled time (or along `animationCurve`). The component owns its images.
#pragma once

#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Ref.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/ScriptBehaviour.h"

namespace velmar {
class FieldTable;
}  // namespace velmar

namespace game {

class AfterImageEffects : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(AfterImageEffects, velmar::ScriptBehaviour)

 public:
  /// One frozen image; owns its mesh and material.
  struct AfterImage {
    velmar::Ref<velmar::Mesh> mesh;
    velmar::Ref<velmar::Material> material;
    velmar::Matrix4x4 matrix;  ///< the renderer's local-to-world matrix when it was baked
    float startTime = 0;       ///< unscaled seconds since start-up
    float fixedAlpha = 1;      ///< the material's "_Alpha" when the image was made
  };

  static void DeclareFields(velmar::FieldTable& t);

  /// Seconds an image lives.
  float life = 1;
  /// Seconds between images.
  float interval = 0.2f;
  /// The images' material, or null for the renderer's.
  velmar::Ref<velmar::Material> material;
  /// Stop making images and switch off once the last one is gone.
  bool autoDisable = false;
  velmar::Ref<velmar::SkinnedMeshRenderer> r;
  /// Keep the renderer's main texture on the image material.
  bool useOriginalTexture = true;
  /// Optional: the fade's shape over an image's life (0 … 1 in, 0 … 1 of the fade out).
  velmar::Ref<velmar::AnimationCurve> animationCurve;
  float _time = 0;
  std::vector<AfterImage> _list;
  /// The object's layer, taken on creation: the images draw on it.
  int32_t layer = 0;

  void SetRenderer(velmar::SkinnedMeshRenderer* renderer) { r = velmar::Ref<velmar::SkinnedMeshRenderer>(renderer); }

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void MakeImage();
  void ClearImages();
};

}  // namespace game
