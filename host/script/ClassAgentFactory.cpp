#include "host/script/ClassAgentFactory.h"

#include "engine/core/Log.h"

namespace game {

void Marshal<UIEventValue>::Push(zyn_context* ctx, UIEventValue) { Native::pushnull(ctx); }

UIEventValue ClassAgentFactory::FromEvent() {
  // Engine events hold host listeners that cannot become script values; scripts only ever set them.
  velmar::Log::Error("error");
  return {};
}

}  // namespace game
