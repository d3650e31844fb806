// DonotDestroyManager: scene objects the scripts keep across scene loads, in
// one set that can be listed and cleared.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"

namespace game {

class DonotDestroyManager {
 public:
  /// Adds the object (once) and makes it survive scene loads.
  static void Add(velmar::SceneObject* go);
  /// Removes the object and destroys it; an object not in the set is left alone.
  static void Remove(velmar::SceneObject* go);
  /// Destroys every object of the set, then empties it.
  static void Clear();
  /// Info lines: "count:" + size, then each object's name.
  static void Log();

  static void ResetForTests() { list.clear(); }

  // In insertion order, so that Log and Clear are repeatable.
  static inline std::vector<velmar::Ref<velmar::SceneObject>> list;
};

}  // namespace game
