#include "engine/scene/SceneTemplateSource.h"

#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"

namespace velmar {

namespace {

// "assets/assetsources/scenes/root.json" is the scene "root".
bool NamesScene(std::string_view objectName, std::string_view scene) {
  if (objectName == scene) return true;
  if (size_t slash = objectName.rfind('/'); slash != std::string_view::npos) objectName.remove_prefix(slash + 1);
  if (size_t dot = objectName.rfind('.'); dot != std::string_view::npos && dot > 0) {
    objectName = objectName.substr(0, dot);
  }
  return objectName == scene;
}

}  // namespace

Ref<SceneTemplate> SceneTemplateSource::Find(std::string_view name) {
  if (name.empty()) return nullptr;
  for (const Ref<AssetBundle>& b : AssetBundle::GetAllLoadedAssetBundles()) {
    if (!b->isStreamedSceneAssetBundle()) continue;
    for (const std::string& object : b->GetAllAssetNames()) {
      if (!NamesScene(object, name)) continue;
      // Objects of other kinds are passed over without being decoded.
      if (Ref<SceneTemplate> s = b->LoadAsset<SceneTemplate>(object); s.Get()) return s;
    }
  }
  std::string error;
  Ref<SceneTemplate> s = Resources::LoadScene(name, &error);
  if (!error.empty()) Log::Error("LoadScene: " + error);
  return s;
}

bool SceneTemplateSource::FindBuilder(std::string_view name, SceneManager::Builder& out) {
  Ref<SceneTemplate> scene = Find(name);
  if (!scene.Get()) return false;
  out = [scene](Scene& into) { (void)InstantiateScene(*scene, into); };
  return true;
}

}  // namespace velmar
