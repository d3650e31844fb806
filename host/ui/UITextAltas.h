// UITextAltas: the emoticon templates a UIText may draw inline, each found by its scene object's name.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/ui/RectFrame.h"

namespace game {

class UITextAltas final : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(UITextAltas, velmar::ScriptBehaviour)

 public:
  static void DeclareFields(velmar::FieldTable& t);

  /// The templates; each entry's scene object name is the emoticon's name.
  std::vector<velmar::Ref<velmar::RectFrame>> _altas;
  std::map<std::string, velmar::Ref<velmar::RectFrame>> altasDic;
  /// The names in list order; unset until first needed.
  std::optional<std::vector<std::string>> names;
  /// The names in UTF-16, parallel to names (what the layout compares with).
  std::vector<std::u16string> names16;

  void GenerateDic();
  const std::vector<std::string>& GetMatchNames();
  /// The template's scene object for `name`, or null.
  [[nodiscard]] velmar::SceneObject* onMatch(const std::string& name) const;
};

}  // namespace game
