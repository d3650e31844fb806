// Scene: a set of root scene objects loaded together. The scene owns its root
// objects; children are owned by their parents' transforms.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace velmar {

class SceneObject;

class Scene {
 public:
  Scene(std::string name, int32_t handle);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  [[nodiscard]] int32_t handle() const noexcept { return handle_; }
  [[nodiscard]] const std::vector<Ref<SceneObject>>& rootObjects() const noexcept { return roots_; }
  [[nodiscard]] int32_t rootCount() const noexcept { return static_cast<int32_t>(roots_.size()); }

 private:
  friend class SceneObject;
  friend class Transform;
  friend class SceneManager;
  void AddRoot(Ref<SceneObject> o);
  void RemoveRoot(SceneObject* o);
  /// Destroys every root object now (OnDisable/OnDestroy run).
  void DestroyAll();

  std::string name_;
  int32_t handle_;
  std::vector<Ref<SceneObject>> roots_;
};

}  // namespace velmar
