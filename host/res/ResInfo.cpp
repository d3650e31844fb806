#include "host/res/ResInfo.h"

#include <algorithm>

namespace game {

namespace {

ResInfo::BuildinHashLookup buildinHashLookup = nullptr;

// A standalone entry and the texts it points at, in one allocation.
struct OwnedResInfo {
  std::string url;
  std::string hashCode;
  std::vector<std::string> dependencies;
  std::vector<std::string_view> dependencyViews;
  ResInfo info;
};

}  // namespace

ResInfo::ResInfo(std::string_view url_, std::string_view hashCode_, int32_t size_,
                 std::span<const std::string_view> dependencies_, int32_t tagPos_, uint8_t tag) noexcept
    : hashCode(hashCode_), size(size_), url(url_), dependencies(dependencies_), tagPos(tagPos_) {
  UpdateTag(tag);
}

std::shared_ptr<ResInfo> ResInfo::Make(std::string_view url, std::string_view hashCode, int32_t size,
                                       const std::vector<std::string>& dependencies, int32_t tagPos, uint8_t tag) {
  auto owned = std::make_shared<OwnedResInfo>();
  owned->url = url;
  owned->hashCode = hashCode;
  owned->dependencies = dependencies;
  owned->dependencyViews.assign(owned->dependencies.begin(), owned->dependencies.end());
  owned->info = ResInfo(owned->url, owned->hashCode, size, owned->dependencyViews, tagPos, tag);
  return std::shared_ptr<ResInfo>(owned, &owned->info);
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
         std::ranges::equal(a.dependencies, b.dependencies);
}

void ResInfo::SetBuildinHashLookup(BuildinHashLookup lookup) noexcept { buildinHashLookup = lookup; }

}  // namespace game
