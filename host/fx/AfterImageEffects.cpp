/*
 * Bakes poses of a skinned mesh into a list and draws them itself each frame, without scene
 * objects for them. Update first decides whether MakeImage adds an image, then ages, fades and
 * draws what `_list` holds. Spacing counts deltaTime while ages use unscaled time, so slowing the
 * game delays new images without prolonging old ones.
 */
#include "host/fx/AfterImageEffects.h"

#include "engine/loop/Time.h"
#include "engine/render/Graphics.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {

constexpr const char* kAlpha = "_Alpha";

// The baked mesh and the cloned material belong to the image alone, so they are destroyed here
// explicitly; the shared source material is never touched.
void DestroyImage(AfterImageEffects::AfterImage& image) {
  if (image.mesh.IsAlive()) velmar::SceneObject::DestroyImmediate(image.mesh.Get());
  if (image.material.IsAlive()) velmar::SceneObject::DestroyImmediate(image.material.Get());
  image.mesh = nullptr;
  image.material = nullptr;
}

}  // namespace

void AfterImageEffects::DeclareFields(velmar::FieldTable& t) {
  t.Add("life", &AfterImageEffects::life);
  t.Add("interval", &AfterImageEffects::interval);
  t.Add("material", &AfterImageEffects::material);
  t.Add("autoDisable", &AfterImageEffects::autoDisable);
  t.Add("r", &AfterImageEffects::r);
  t.Add("useOriginalTexture", &AfterImageEffects::useOriginalTexture);
}

void AfterImageEffects::Awake() {
  layer = sceneObject()->layer();
  _list.clear();
}

void AfterImageEffects::MakeImage() {
  velmar::SkinnedMeshRenderer& renderer = *r;
  velmar::Ref<velmar::Mesh> baked = velmar::MakeRef<velmar::Mesh>();
  renderer.BakeMesh(*baked);
  const velmar::Material& source = material.IsAlive() ? *material : renderer.EffectiveMaterial();
  // Cloned because Update writes a different alpha to each image.
  velmar::Ref<velmar::Material> copy = source.Clone();
  if (useOriginalTexture) copy->SetMainTexture(renderer.EffectiveMaterial().mainTexture());
  AfterImage image;
  image.mesh = std::move(baked);
  image.fixedAlpha = copy->GetFloat(kAlpha);
  image.material = std::move(copy);
  image.matrix = renderer.transform()->localToWorldMatrix();
  image.startTime = velmar::Time::unscaledTime();
  _list.push_back(std::move(image));
}

void AfterImageEffects::Update() {
  if (autoDisable) {
    if (_list.empty()) {
      SetEnabled(false);
      return;
    }
  } else if (r.IsAlive() && r->sceneObject()) {
    _time += velmar::Time::deltaTime();
    if (_time >= interval) {
      _time = 0;
      MakeImage();
    }
  }
  const float now = velmar::Time::unscaledTime();
  // Runs backwards so that erasing an image does not shift those still to be visited.
  for (size_t i = _list.size(); i-- > 0;) {
    AfterImage& image = _list[i];
    const float age = now - image.startTime;
    if (age > life) {
      DestroyImage(image);
      _list.erase(_list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // With life 2, age 0.5 and a fixed alpha of 0.8, t is 0.25 and the alpha drawn 0.6. A life of
    // 0 counts as fully faded, which avoids dividing by it.
    float t = life > 0 ? age / life : 1.0f;
    if (animationCurve.IsAlive()) t = animationCurve->Evaluate(t);
    image.material->SetFloat(kAlpha, image.fixedAlpha * (1.0f - t));
    velmar::Graphics::DrawMesh(image.mesh, image.matrix, image.material, layer);
  }
}

void AfterImageEffects::ClearImages() {
  for (AfterImage& image : _list) DestroyImage(image);
  _list.clear();
}

void AfterImageEffects::OnDisable() { ClearImages(); }

void AfterImageEffects::OnDestroy() { ClearImages(); }

}  // namespace game
