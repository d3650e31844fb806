#include "host/boot/BugReport.h"

#include "host/boot/Log.h"

namespace game {

void BugReport::Report(std::string_view error) {
  if (happened) return;
  happened = true;
  Log::logError(error);
}

}  // namespace game
