/*
 * Asks the map about the unit's position in each Update and turns the answers into callbacks. The
 * last known visibility, safety and terrain class are stored here, and a fresh answer is compared
 * with them. The Bind methods can report at once only if a map is already set, so SetTileMap has
 * to come first where a script relies on that first call.
 */
#include "host/map/UnitStateListener.h"

#include "engine/scene/Transform.h"
#include "host/base/Log.h"

namespace game {

velmar::Vector3 UnitStateListener::Position() const noexcept {
  return transform() != nullptr ? transform()->position() : velmar::Vector3{};
}

bool UnitStateListener::HasMap() const noexcept { return tileMap.Get() != nullptr && !tileMap->IsDestroyed(); }

void UnitStateListener::SetTileMap(TileMap* map) { tileMap = velmar::Ref<TileMap>(map); }

void UnitStateListener::BindVisibleChangeAction(std::function<void(bool)> cb) {
  onVisibleChange = std::move(cb);
  if (!onVisibleChange || !HasMap()) return;
  visible = !tileMap->IsWorldPosTransparent(Position());
  onVisibleChange(visible);
}

void UnitStateListener::BindSaftyChangeAction(std::function<void(bool)> cb) {
  onSaftyChange = std::move(cb);
  // From the starting state (isSafty false) a unit already in a safe zone gets a call with true;
  // one outside gets none.
  if (HasMap()) CheckSafty();
}

void UnitStateListener::BindTerrainTypeChangeAction(std::function<void(int32_t)> cb) {
  onTerrainTypeChange = std::move(cb);
  if (!onTerrainTypeChange || !HasMap()) return;
  terrainType = tileMap->getTerrainType(Position());
  onTerrainTypeChange(terrainType);
}

void UnitStateListener::BindCheckTeleportAction(std::function<void(int32_t)> cb) { onCheckTeleport = std::move(cb); }

void UnitStateListener::Reset() {
  visible = true;
  isSafty = false;
  terrainType = 0;
  tileMap = nullptr;
  onVisibleChange = nullptr;
  onSaftyChange = nullptr;
  onCheckTeleport = nullptr;
  onTerrainTypeChange = nullptr;
}

// Reads tileMap unchecked, so callers test HasMap first. The new state is stored before the call,
// so a Reset inside the callback is not overwritten.
void UnitStateListener::CheckSafty() {
  if (!onSaftyChange) return;
  const bool s = tileMap->IsWorldPosSafty(Position());
  if (s == isSafty) return;
  isSafty = s;
  onSaftyChange(s);
}

void UnitStateListener::Update() {
  if (!HasMap()) {
    Log::logWarning("请设置tileMap");
    return;
  }
  const velmar::Vector3 p = Position();
  // A callback may Reset the listener or drop the map: each step checks again.
  if (onVisibleChange) {
    const bool t = tileMap->IsWorldPosTransparent(p);
    // The two are opposites, so equal values mean a change.
    if (t == visible) {
      visible = !t;
      onVisibleChange(visible);
    }
  }
  if (onTerrainTypeChange && HasMap()) {
    const uint8_t k = tileMap->getTerrainType(p);
    if (k != terrainType) {
      terrainType = k;
      onTerrainTypeChange(k);
    }
  }
  if (onCheckTeleport && HasMap()) {
    const int32_t tp = tileMap->CheckTeleport(p);
    if (tp > 0) onCheckTeleport(tp);
  }
  if (HasMap()) CheckSafty();
}

}  // namespace game
