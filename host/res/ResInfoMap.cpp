#include "host/res/ResInfoMap.h"

#include <sys/random.h>

#include <bit>
#include <cassert>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

namespace game {

namespace {

constexpr uint64_t kIndexMask = 0xFFFFFFFFu;

uint64_t Tag(uint64_t hash) noexcept { return hash & ~kIndexMask; }

uint64_t Load64(const char* p) noexcept {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
uint64_t Load32(const char* p) noexcept {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Folds the 128-bit product: every input bit reaches both halves of the result,
// which the table needs (low bits pick the slot, high bits are the slot's tag).
uint64_t Mix(uint64_t a, uint64_t b) noexcept {
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(p) ^ static_cast<uint64_t>(p >> 64);
}

constexpr uint64_t kOdd1 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kOdd2 = 0x165667B19E3779F9ull;

// The catalogue is fetched without a hash of its own, so its keys are outside input: with a fixed seed a
// crafted catalogue could file every key under one slot and turn each lookup into a walk of the whole
// table. A seed drawn per process leaves nothing to craft against.
uint64_t DrawSeed() noexcept {
  uint64_t seed = 0;
  if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed)) {
    // No entropy yet (very early boot): the clock still differs between runs and devices.
    seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           reinterpret_cast<uintptr_t>(&seed);
  }
  return seed | 1;
}

}  // namespace

uint64_t ResInfoMap::Seed() noexcept {
  static const uint64_t seed = DrawSeed();
  return seed;
}

uint64_t ResInfoMap::Hash(std::string_view url) noexcept { return Hash(url, Seed()); }

// Bundle paths are 20–60 bytes: 16 bytes a step, the rest in two overlapping
// loads, cost a few nanoseconds where a byte-wise hash costs tens.
uint64_t ResInfoMap::Hash(std::string_view url, uint64_t seed) noexcept {
  const char* p = url.data();
  size_t n = url.size();
  uint64_t h = seed ^ Mix(n ^ kOdd1, kOdd2);
  while (n > 16) {
    h = Mix(Load64(p) ^ kOdd1, Load64(p + 8) ^ h);
    p += 16;
    n -= 16;
  }
  uint64_t a = 0, b = 0;
  if (n >= 8) {
    a = Load64(p);
    b = Load64(p + n - 8);
  } else if (n >= 4) {
    a = Load32(p);
    b = Load32(p + n - 4);
  } else if (n > 0) {
    a = static_cast<uint64_t>(static_cast<uint8_t>(p[0])) << 16 |
        static_cast<uint64_t>(static_cast<uint8_t>(p[n / 2])) << 8 | static_cast<uint8_t>(p[n - 1]);
  }
  return Mix(Mix(a ^ kOdd1, b ^ h) ^ kOdd2, h ^ seed);
}

size_t ResInfoMap::Probe(std::string_view url, uint64_t hash) const noexcept {
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  for (;;) {
    uint64_t slot = slots_[i];
    if (slot == 0) return i;
    if ((slot & ~kIndexMask) == Tag(hash) && items_[(slot & kIndexMask) - 1]->url == url) return i;
    i = (i + 1) & mask;
  }
}

ResInfo* ResInfoMap::get(std::string_view url, uint64_t hash) const noexcept {
  assert(hash == Hash(url) && "a key's hash must be Hash(key)");
  if (slots_.empty()) return nullptr;
  uint64_t slot = slots_[Probe(url, hash)];
  return slot ? items_[(slot & kIndexMask) - 1].get() : nullptr;
}

std::shared_ptr<ResInfo> ResInfoMap::find(std::string_view url) const {
  const size_t k = IndexOf(url);
  return k == npos ? nullptr : items_[k];
}

size_t ResInfoMap::IndexOf(std::string_view url) const noexcept {
  if (slots_.empty()) return npos;
  uint64_t slot = slots_[Probe(url, Hash(url))];
  return slot ? (slot & kIndexMask) - 1 : npos;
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
  slotMask_ = mask;
  for (size_t k = 0; k < items_.size(); ++k) {
    uint64_t hash = Hash(items_[k]->url);
    size_t i = hash & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = Tag(hash) | (k + 1);
  }
}

void ResInfoMap::insert_or_assign(std::shared_ptr<ResInfo> entry, uint64_t hash) {
  assert(entry && "a catalogue holds entries, not nulls");
  assert(hash == Hash(entry->url) && "a key's hash must be Hash(key)");
  if ((items_.size() + 1) * 2 > slots_.size()) Rehash(std::bit_ceil(std::max<size_t>((items_.size() + 1) * 4, 16)));
  assert(items_.size() < kIndexMask && "a catalogue of more than 4 billion entries");
  size_t i = Probe(entry->url, hash);
  if (slots_[i] != 0) {
    items_[(slots_[i] & kIndexMask) - 1] = std::move(entry);
    return;
  }
  items_.push_back(std::move(entry));
  slots_[i] = Tag(hash) | items_.size();
}

}  // namespace game
