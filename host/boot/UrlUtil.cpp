#include "host/boot/UrlUtil.h"

#include <cassert>

namespace game {

std::string UrlUtil::Combineurl(const std::vector<std::string>& parts) {
  assert(!parts.empty() && "Combineurl needs at least one part");
  if (parts.empty()) return {};
  std::string url;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    url += parts[i];
    if (url.empty() || url.back() != '/') url += '/';
  }
  url += parts.back();
  return url;
}

}  // namespace game
