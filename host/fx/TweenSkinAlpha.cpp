/*
 * Looks up the materials once, keeps references to them, and writes the blended alpha to each on
 * every sample.
 */
#include "host/fx/TweenSkinAlpha.h"

#include "engine/core/MathUtil.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/FieldTable.h"

namespace game {

namespace {

constexpr const char* kAlpha = "_Alpha";

}  // namespace

void TweenSkinAlpha::DeclareFields(velmar::FieldTable& t) {
  t.Add("from", &TweenSkinAlpha::from);
  t.Add("to", &TweenSkinAlpha::to);
}

void TweenSkinAlpha::Cache() {
  // Set even when no material is found, so the search is not repeated; renderers added later are
  // not picked up.
  mCached = true;
  mMats.clear();
  for (velmar::Component* c : sceneObject()->GetComponentsInChildren(velmar::SkinnedMeshRenderer::StaticType(), true)) {
    velmar::Ref<velmar::Material> m = static_cast<velmar::SkinnedMeshRenderer*>(c)->material();
    if (m) mMats.push_back(std::move(m));
  }
}

float TweenSkinAlpha::value() {
  if (!mCached) Cache();
  return mMats.empty() ? 1.0f : mMats.front()->GetFloat(kAlpha);
}

void TweenSkinAlpha::SetValue(float v) {
  if (!mCached) {
    Cache();
    return;
  }
  for (const auto& m : mMats) m->SetFloat(kAlpha, v);
}

void TweenSkinAlpha::OnUpdate(float factor, bool /*isFinished*/) {
  SetValue(velmar::Mathf::LerpUnclamped(from, to, factor));
}

TweenSkinAlpha* TweenSkinAlpha::Begin(velmar::SceneObject* go, float duration, float alpha) {
  return UITweener::Begin<TweenSkinAlpha>(go, duration, [&](TweenSkinAlpha& t) {
    // This read also fills the material list, so the samples that follow really write, including
    // the immediate one of a run without duration.
    t.from = t.value();
    t.to = alpha;
  });
}

}  // namespace game
