#include "host/res/ResInfo.h"

namespace game {

namespace {

ResInfo::BuildinHashLookup buildinHashLookup = nullptr;

}  // namespace

ResInfo::ResInfo(std::string url_, std::string hashCode_, int32_t size_, std::vector<std::string> dependencies_,
                 int32_t tagPos_, uint8_t tag)
    : hashCode(std::move(hashCode_)),
      size(size_),
      url(std::move(url_)),
      dependencies(std::move(dependencies_)),
      tagPos(tagPos_) {
  UpdateTag(tag);
}

bool ResInfo::isBuildin() {
  if (!getBuildinHashCode) {
    std::optional<std::string_view> shipped = buildinHashLookup ? buildinHashLookup(url) : std::nullopt;
    _isBuildin = shipped && *shipped == hashCode;
    getBuildinHashCode = true;
  }
  return _isBuildin;
}

bool ResInfo::IsSame(const ResInfo& a, const ResInfo& b) noexcept {
  return a.url == b.url && a.raw == b.raw && a.size == b.size && a.hashCode == b.hashCode &&
         a.dependencies == b.dependencies;
}

void ResInfo::SetBuildinHashLookup(BuildinHashLookup lookup) noexcept { buildinHashLookup = lookup; }

}  // namespace game
