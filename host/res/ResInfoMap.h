// ResInfoMap: the catalogue — bundle path → entry — as an insertion-ordered flat
// hash table. Lookups and inserts allocate nothing per entry, which keeps a
// 100,000-entry catalogue in the low milliseconds to build, search and drop.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "host/res/ResInfo.h"

namespace game {

class ResInfoMap {
 public:
  using const_iterator = std::vector<std::shared_ptr<ResInfo>>::const_iterator;
  static constexpr size_t npos = static_cast<size_t>(-1);

  ResInfoMap() = default;

  [[nodiscard]] size_t size() const noexcept { return items_.size(); }
  [[nodiscard]] bool empty() const noexcept { return items_.empty(); }

  /// The hash a key is filed under. Bulk readers compute it once per key and pass
  /// it to the overloads below, which must get exactly Hash(url).
  [[nodiscard]] static uint64_t Hash(std::string_view url) noexcept;
  /// Hash under a given seed; Hash(url) is Hash(url, Seed()).
  [[nodiscard]] static uint64_t Hash(std::string_view url, uint64_t seed) noexcept;
  /// The seed of this process's hash, drawn at random on first use, so that the keys of a hostile
  /// catalogue cannot be chosen to collide.
  [[nodiscard]] static uint64_t Seed() noexcept;

  /// The entry under `url`, shared, or null.
  [[nodiscard]] std::shared_ptr<ResInfo> find(std::string_view url) const;
  /// The entry under `url`, borrowed (valid while the map holds it), or null.
  [[nodiscard]] ResInfo* get(std::string_view url) const noexcept { return get(url, Hash(url)); }
  [[nodiscard]] ResInfo* get(std::string_view url, uint64_t hash) const noexcept;
  [[nodiscard]] bool contains(std::string_view url) const noexcept { return get(url) != nullptr; }
  /// The entry under `url`; throws std::out_of_range when there is none.
  [[nodiscard]] ResInfo& at(std::string_view url) const;
  /// Position of `url` in the iteration order, or npos.
  [[nodiscard]] size_t IndexOf(std::string_view url) const noexcept;

  /// Stores `entry` under its url; an entry already there is replaced and the new
  /// one takes its place in the iteration order. The map keeps the entry alive.
  void insert_or_assign(std::shared_ptr<ResInfo> entry) {
    const uint64_t hash = Hash(entry->url);
    insert_or_assign(std::move(entry), hash);
  }
  void insert_or_assign(std::shared_ptr<ResInfo> entry, uint64_t hash);
  /// Makes room for `count` entries without rehashing.
  void reserve(size_t count);
  /// Starts loading the table slot of `hash` into the cache. A bulk insert calls it
  /// a few keys ahead: slots are spread over megabytes, and waiting for each one
  /// in turn costs more than all the rest of the insert.
  void Prefetch(uint64_t hash) const noexcept {
    // The mask is a member of its own: GCC 12 drops a prefetch whose address it derives from the vector's size.
    if (!slots_.empty()) __builtin_prefetch(slots_.data() + (hash & slotMask_));
  }

  /// Entries in the order their paths were first inserted.
  [[nodiscard]] const_iterator begin() const noexcept { return items_.begin(); }
  [[nodiscard]] const_iterator end() const noexcept { return items_.end(); }

 private:
  // Slot of `url`: the one holding it, or the empty one where it would go.
  [[nodiscard]] size_t Probe(std::string_view url, uint64_t hash) const noexcept;
  void Rehash(size_t slotCount);

  std::vector<std::shared_ptr<ResInfo>> items_;
  // Open addressing, linear probing. A slot is 0 when empty, else (index into
  // items_ + 1) in the low half and the key's hash in the high half, so that a
  // probe rejects other keys without touching their entries. The slot count is a
  // power of two and at least twice the item count.
  std::vector<uint64_t> slots_;
  uint64_t slotMask_ = 0;  // slots_.size() - 1 once there are slots
};

}  // namespace game
