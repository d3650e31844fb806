// DebugUILine: a development aid of the scene editor, which there outlines every UI graphic that takes
// part in pointer hit tests. The running game has no editor, so here it is a component that does nothing;
// templates that carry it still load.
#pragma once

#include "engine/scene/ScriptBehaviour.h"

namespace game {

class DebugUILine final : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(DebugUILine, velmar::ScriptBehaviour)
};

}  // namespace game
