#include "host/res/RangeLoader.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace game {

namespace {
constexpr size_t kInitialCapacity = 100;
}  // namespace

RangeLoader::RangeLoader() {
  onChangeList.reserve(kInitialCapacity);
  posList.reserve(kInitialCapacity);
  rangeList.reserve(kInitialCapacity);
  stateList.reserve(kInitialCapacity);
  urlList.reserve(kInitialCapacity);
  dicKeyList.reserve(kInitialCapacity);
}

int32_t RangeLoader::KeyOf(const void* identity) noexcept {
  const size_t h = std::hash<const void*>()(identity);
  return static_cast<int32_t>(static_cast<uint32_t>(h) ^ static_cast<uint32_t>(static_cast<uint64_t>(h) >> 32));
}

int32_t RangeLoader::Add(Callback onChange, velmar::Vector3 pos, float checkRangeX, float checkRangeY,
                         const std::optional<std::string>& url) {
  const int32_t key = KeyOf(onChange.identity);
  onChangeList.push_back(std::move(onChange.invoke));
  posList.push_back(pos);
  rangeList.push_back({checkRangeX, checkRangeY});
  stateList.push_back(false);
  urlList.push_back(url.value_or(std::string()));
  dicKeyList.push_back(key);
  return key;
}

void RangeLoader::RemoveAt(size_t i) {
  const auto at = static_cast<std::ptrdiff_t>(i);
  onChangeList.erase(onChangeList.begin() + at);
  posList.erase(posList.begin() + at);
  rangeList.erase(rangeList.begin() + at);
  stateList.erase(stateList.begin() + at);
  urlList.erase(urlList.begin() + at);
  dicKeyList.erase(dicKeyList.begin() + at);
}

void RangeLoader::Remove(int32_t dicKey) {
  auto it = std::find(dicKeyList.begin(), dicKeyList.end(), dicKey);
  if (it != dicKeyList.end()) RemoveAt(static_cast<size_t>(it - dicKeyList.begin()));
}

void RangeLoader::Clear() {
  onChangeList.clear();
  posList.clear();
  rangeList.clear();
  stateList.clear();
  urlList.clear();
  dicKeyList.clear();
  _frame = 0;
}

void RangeLoader::Update() {
  if (!listener || dicKeyList.empty()) return;
  if (++_frame < frame) return;
  _frame = 0;
  const velmar::Vector3 at = listener->position();
  // Callbacks may add or remove entries: an index past the end is skipped, and
  // the callback is copied out first because it may remove its own entry.
  for (size_t i = dicKeyList.size(); i-- > 0;) {
    if (i >= dicKeyList.size()) continue;
    const bool inRange =
        std::fabs(posList[i].x - at.x) < rangeList[i].x && std::fabs(posList[i].z - at.z) < rangeList[i].y;
    if (inRange == stateList[i]) continue;
    stateList[i] = inRange;
    std::function<void(bool)> callback = onChangeList[i];
    if (callback) callback(inRange);
    if (!listener) return;
  }
}

std::vector<std::string> RangeLoader::GetInRangeList() {
  std::vector<std::string> paths;
  if (!listener) return paths;
  const velmar::Vector3 at = listener->position();
  for (size_t i = 0; i < dicKeyList.size(); ++i) {
    if (std::fabs(posList[i].x - at.x) < rangeList[i].x || std::fabs(posList[i].z - at.z) < rangeList[i].y) {
      stateList[i] = true;
      if (!urlList[i].empty()) paths.push_back(urlList[i]);
    }
  }
  return paths;
}

}  // namespace game
