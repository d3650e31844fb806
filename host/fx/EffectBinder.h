// EffectBinder: set on a template object, loads its effect resources once per instance and attaches a copy
// under each listed child transform (weapon glows, aura rings). Configured in the template only: scripts
// never see it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/scene/Transform.h"
#include "host/res/AssetRequest.h"

namespace velmar {
class FieldTable;
}  // namespace velmar

namespace game {

class EffectBinder : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(EffectBinder, velmar::ScriptBehaviour)

 public:
  static void DeclareFields(velmar::FieldTable& t);

  /// Where the copies go, in order.
  std::vector<velmar::Ref<velmar::Transform>> effectT;
  /// The resources loaded, one request for all of them.
  std::vector<std::string> effectPath;
  /// The request while it runs, else null.
  velmar::Ref<AssetRequest> assetRequest;

  void Start() override;
  void OnDestroy() override;

 private:
  void OnLoaded(AssetRequest& request);
};

}  // namespace game
