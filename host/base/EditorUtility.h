// EditorUtility: the device stand-ins of editor-only helpers. They do nothing
// outside the scene editor, which this host never is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmar {
class VelmarObject;
}

namespace game {

class EditorUtility {
 public:
  static std::optional<std::string> GetMoldPath(velmar::VelmarObject* /*sceneObject*/) { return std::nullopt; }
  static velmar::VelmarObject* ConnectSceneObjectToMold(velmar::VelmarObject* /*sceneObject*/,
                                                        velmar::VelmarObject* /*asset*/) {
    return nullptr;
  }
  static void WriteAllText(std::string_view /*path*/, std::string_view /*text*/) {}
  static std::optional<std::string> ReadAllText(std::string_view /*path*/) { return std::nullopt; }
};

}  // namespace game
