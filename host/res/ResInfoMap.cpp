#include "host/res/ResInfoMap.h"

#include <bit>
#include <cassert>
#include <functional>
#include <stdexcept>
#include <string>

namespace game {

namespace {

constexpr uint64_t kIndexMask = 0xFFFFFFFFu;

uint64_t HashOf(std::string_view url) noexcept { return std::hash<std::string_view>()(url); }
uint64_t Tag(uint64_t hash) noexcept { return hash & ~kIndexMask; }

}  // namespace

size_t ResInfoMap::Probe(std::string_view url) const noexcept {
  const size_t mask = slots_.size() - 1;
  const uint64_t hash = HashOf(url);
  size_t i = hash & mask;
  for (;;) {
    uint64_t slot = slots_[i];
    if (slot == 0) return i;
    if ((slot & ~kIndexMask) == Tag(hash) && items_[(slot & kIndexMask) - 1]->url == url) return i;
    i = (i + 1) & mask;
  }
}

ResInfo* ResInfoMap::get(std::string_view url) const noexcept {
  if (slots_.empty()) return nullptr;
  uint64_t slot = slots_[Probe(url)];
  return slot ? items_[(slot & kIndexMask) - 1].get() : nullptr;
}

std::shared_ptr<ResInfo> ResInfoMap::find(std::string_view url) const {
  if (slots_.empty()) return nullptr;
  uint64_t slot = slots_[Probe(url)];
  return slot ? items_[(slot & kIndexMask) - 1] : nullptr;
}

ResInfo& ResInfoMap::at(std::string_view url) const {
  ResInfo* info = get(url);
  if (!info) throw std::out_of_range("no catalogue entry " + std::string(url));
  return *info;
}

void ResInfoMap::reserve(size_t count) {
  items_.reserve(count);
  if (count * 2 > slots_.size()) Rehash(std::bit_ceil(std::max<size_t>(count * 2, 16)));
}

void ResInfoMap::Rehash(size_t slotCount) {
  slots_.assign(slotCount, 0);
  const size_t mask = slotCount - 1;
  for (size_t k = 0; k < items_.size(); ++k) {
    uint64_t hash = HashOf(items_[k]->url);
    size_t i = hash & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = Tag(hash) | (k + 1);
  }
}

void ResInfoMap::insert_or_assign(std::shared_ptr<ResInfo> entry) {
  assert(entry && "a catalogue holds entries, not nulls");
  if ((items_.size() + 1) * 2 > slots_.size()) Rehash(std::bit_ceil(std::max<size_t>((items_.size() + 1) * 4, 16)));
  assert(items_.size() < kIndexMask && "a catalogue of more than 4 billion entries");
  size_t i = Probe(entry->url);
  if (slots_[i] != 0) {
    items_[(slots_[i] & kIndexMask) - 1] = std::move(entry);
    return;
  }
  const uint64_t tag = Tag(HashOf(entry->url));
  items_.push_back(std::move(entry));
  slots_[i] = tag | items_.size();
}

}  // namespace game
