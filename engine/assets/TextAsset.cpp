#include "engine/assets/TextAsset.h"

namespace velmar {

std::string TextAsset::text() const {
  std::string_view all(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
  if (all.starts_with("\xEF\xBB\xBF")) all.remove_prefix(3);
  return std::string(all);
}

}  // namespace velmar
