// UnitStateListener: tells the scripts when its unit enters or leaves a transparency zone, a safe zone or a
// terrain class of the TileMap, and every frame it stands on a teleport.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Ref.h"
#include "engine/scene/ScriptBehaviour.h"
#include "host/map/TileMap.h"

namespace game {

/// Main thread. Each callback fires only on change, teleports excepted.
class UnitStateListener : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(UnitStateListener, velmar::ScriptBehaviour)

 public:
  void SetTileMap(TileMap* map);
  /// Stores `cb`; a non-null one is called at once with the current visibility.
  void BindVisibleChangeAction(std::function<void(bool)> cb);
  /// Stores `cb` and runs the safety check (a call only when the safety differs from the stored one).
  void BindSaftyChangeAction(std::function<void(bool)> cb);
  /// Stores `cb`; a non-null one is called at once with the current terrain class.
  void BindTerrainTypeChangeAction(std::function<void(int32_t)> cb);
  void BindCheckTeleportAction(std::function<void(int32_t)> cb);
  /// Back to the starting state, map and callbacks cleared.
  void Reset();

  void Update() override;

  velmar::Ref<TileMap> tileMap;
  bool visible = true;
  bool isSafty = false;
  uint8_t terrainType = 0;
  std::function<void(bool)> onVisibleChange;
  std::function<void(bool)> onSaftyChange;
  std::function<void(int32_t)> onCheckTeleport;
  std::function<void(int32_t)> onTerrainTypeChange;

 private:
  [[nodiscard]] velmar::Vector3 Position() const noexcept;
  [[nodiscard]] bool HasMap() const noexcept;
  void CheckSafty();
};

}  // namespace game
