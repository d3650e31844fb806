// SceneTemplateSource: scenes shipped as data, for SceneManager::LoadScene
// when no builder of that name is registered — first the scenes of the open
// bundles, then the application's resources folder.
#pragma once

#include <string_view>

#include "engine/assets/SceneTemplate.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneManager.h"

namespace velmar {

class SceneTemplateSource {
 public:
  /// The scene named `name`: a "Scene" object of an open bundle whose object
  /// name is `name` or ends in "/<name>.<extension>", else
  /// "<resources>/<name>.json". Null when there is none; a malformed one is
  /// logged as an error. Main thread.
  [[nodiscard]] static Ref<SceneTemplate> Find(std::string_view name);
  /// A builder that makes the scene Find gives; false when there is none.
  [[nodiscard]] static bool FindBuilder(std::string_view name, SceneManager::Builder& out);
};

}  // namespace velmar
