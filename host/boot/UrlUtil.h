// UrlUtil: joining the parts of a URL with exactly one "/" between them.
#pragma once

#include <string>
#include <vector>

namespace game {

class UrlUtil {
 public:
  /// Every part but the last, each followed by "/" unless the text so far
  /// already ends with one, then the last part unchanged. Leading slashes of a
  /// part stay. `parts` holds at least one part (none gives "").
  [[nodiscard]] static std::string Combineurl(const std::vector<std::string>& parts);
};

}  // namespace game
