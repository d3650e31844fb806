// SpecialAnimationPlayer: carries a function name and string parameters for effects that an animation
// drives, with readers that never fail (a missing or unreadable parameter reads as 0 or "").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/ScriptBehaviour.h"

namespace velmar {
class FieldTable;
}  // namespace velmar

namespace game {

class SpecialAnimationPlayer : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(SpecialAnimationPlayer, velmar::ScriptBehaviour)

 public:
  static void DeclareFields(velmar::FieldTable& t);

  std::string functionName;
  std::vector<std::string> funcParams;

  [[nodiscard]] double GetDouble(int32_t index) const;
  [[nodiscard]] float GetFloat(int32_t index) const;
  [[nodiscard]] std::string GetString(int32_t index) const;
};

}  // namespace game
