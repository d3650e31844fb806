// RangeLoader: watches world points, each with a rectangular range on the ground
// plane, against the position of one listener transform, and calls an entry's
// callback whenever its point enters or leaves its range. Each point also names
// a resource path, so that scripts can ask which resources are in range at once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/scene/Transform.h"

namespace game {

class RangeLoader final : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(RangeLoader, velmar::ScriptBehaviour)

 public:
  /// An entry's callback, with the identity its key is made from: two entries
  /// added with the same identity share one key. Scripts pass their function,
  /// whose identity is the function object itself.
  struct Callback {
    std::function<void(bool inRange)> invoke;
    const void* identity = nullptr;
  };

  RangeLoader();

  /// Appends an entry (state false) and returns its key, derived from the
  /// callback's identity. `checkRangeX` / `checkRangeY` are the half-width on x
  /// and the half-depth on z, in world units.
  int32_t Add(Callback onChange, velmar::Vector3 pos, float checkRangeX, float checkRangeY,
              const std::optional<std::string>& url);
  /// Removes the first entry with that key; an unknown key does nothing.
  void Remove(int32_t dicKey);
  /// Removes every entry and restarts the frame count.
  void Clear();
  /// Paths of the entries near the listener on either axis, in entry order; those
  /// entries are marked in range without a callback (the next check reports any
  /// that are near on one axis only as out of range). Entries without a path are
  /// marked but not listed. Empty while there is no listener.
  [[nodiscard]] std::vector<std::string> GetInRangeList();

  /// Number of entries.
  [[nodiscard]] int32_t count() const noexcept { return static_cast<int32_t>(dicKeyList.size()); }
  /// The key Add gives a callback of this identity.
  [[nodiscard]] static int32_t KeyOf(const void* identity) noexcept;

  /// Checks run every `frame` frames.
  int32_t frame = 1;
  /// The watched position; nothing is checked while it is null.
  velmar::Ref<velmar::Transform> listener;

  // Parallel lists: entry i is at index i in each.
  std::vector<std::function<void(bool)>> onChangeList;
  std::vector<velmar::Vector3> posList;
  std::vector<velmar::Vector2> rangeList;
  std::vector<bool> stateList;
  std::vector<std::string> urlList;
  std::vector<int32_t> dicKeyList;

  /// Checks the ranges every `frame` frames and reports changes.
  void Update() override;

 private:
  void RemoveAt(size_t i);

  int32_t _frame = 0;
};

}  // namespace game
