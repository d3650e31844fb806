/*
 * Calls the listener before the one-shot check, and sets the flag before logging.
 */
#include "host/base/BugReport.h"

#include "host/base/Log.h"

namespace game {

void BugReport::Report(std::string_view error) {
  if (listener_) listener_(error);
  if (happened) return;
  happened = true;
  Log::logError(error);
}

}  // namespace game
