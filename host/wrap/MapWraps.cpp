// Game.TileMap: the world map's grid as the scripts drive it — set-up, cell
// attributes, teleports and the path-finding queries, all in map pixels or cells.
// The conversions and the per-frame queries by world position stay host-only:
// the unit tracker calls them every frame, scripts never need them.
#include "host/base/ByteArray.h"
#include "host/map/TileMap.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

MORLUNE_DONOT_WRAP(game::TileMap, "SetTileIslandIdx", "Tile2World", "World2Tile", "Pixel2Tile", "Tile2Pixel",
                   "IsWorldPosTransparent", "IsWorldPosSafty", "getTerrainType", "CheckTeleport")

namespace game::wrap {

namespace {

// The overload scripts reach: the data is read from a ByteArray, which moves past it.
constexpr auto kSetTileData =
    static_cast<void (TileMap::*)(int32_t, int32_t, int32_t, ByteArray&)>(&TileMap::SetTileData);

}  // namespace

void TileMapWrap::Register(zyn_context* ctx) {
  ClassDef<TileMap>("Game", "TileMap", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<TileMap>>()
      .static_property<&TileMap::is3D, &TileMap::is3D>("is3D")
      .property<&TileMap::Rows, &TileMap::SetRows>("Rows")
      .property<&TileMap::Columns, &TileMap::SetColumns>("Columns")
      .field<&TileMap::TileWidth>("TileWidth")
      .field<&TileMap::TileHeight>("TileHeight")
      .readonly<&TileMap::Width>("Width")
      .readonly<&TileMap::Height>("Height")
      .method<&TileMap::InitByPixel>("InitByPixel")
      .method<&TileMap::Init>("Init")
      .method<&TileMap::CheckPointInMap>("CheckPointInMap")
      .method<&TileMap::SetTileCollision>("SetTileCollision")
      .method<&TileMap::SetTileInfo>("SetTileInfo")
      .method<&TileMap::IsWalkablePositionPixel>("IsWalkablePositionPixel")
      .method<kSetTileData>("SetTileData")
      .method<&TileMap::MergeTiles>("MergeTiles")
      .method<&TileMap::SetTeleportInfos>("SetTeleportInfos")
      .method<&TileMap::SearchValidNabor>("SearchValidNabor")
      .method<&TileMap::SearchValidGrid>("SearchValidGrid")
      .method<&TileMap::SearchValidGridForJoystick>("SearchValidGridForJoystick")
      .method<&TileMap::IsConnectedPixel>("IsConnectedPixel")
      .method<&TileMap::TestWalkStraight>("TestWalkStraight")
      .method<&TileMap::GetPathInPixel>("GetPathInPixel")
      .Register(ctx);
}

}  // namespace game::wrap
