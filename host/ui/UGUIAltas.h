// UGUIAltas: a named set of sprites that a UI template carries (two lists of the same length, filled in
// the template), looked up by name.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Ref.h"
#include "engine/scene/ScriptBehaviour.h"

namespace velmar {
class FieldTable;
}  // namespace velmar

namespace game {

class UGUIAltas : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(UGUIAltas, velmar::ScriptBehaviour)

 public:
  static void DeclareFields(velmar::FieldTable& t);

  std::vector<std::string> names;
  std::vector<velmar::Ref<velmar::Sprite>> sprites;
  /// Built from the lists on the first Get; later changes to the lists are not seen.
  std::optional<std::map<std::string, velmar::Ref<velmar::Sprite>, std::less<>>> altas;

  /// The sprite of that name, or null.
  velmar::Sprite* Get(std::string_view name);
};

}  // namespace game
