#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

namespace velmar {

Scene::Scene(std::string name, int32_t handle) : name_(std::move(name)), handle_(handle) {}

Scene::~Scene() = default;

void Scene::AddRoot(Ref<SceneObject> o) { roots_.push_back(std::move(o)); }

void Scene::RemoveRoot(SceneObject* o) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [o](const Ref<SceneObject>& r) { return r.Get() == o; });
  if (it != roots_.end()) roots_.erase(it);
}

void Scene::DestroyAll() {
  // Destroying a root may create or destroy others; repeat until empty, with a
  // bound so that an object that keeps re-creating itself cannot hang a load.
  for (int pass = 0; pass < 16 && !roots_.empty(); ++pass) {
    std::vector<Ref<SceneObject>> roots = roots_;
    for (const Ref<SceneObject>& r : roots) SceneObject::DestroyImmediate(r.Get());
  }
  roots_.clear();
}

}  // namespace velmar
