// Game's world-map components other than TileMap: the background streaming (WebPMapLoader), the unit state
// listener, the camera follower and its shake, the viewport checker and the transform follower, and the
// QuakeDirection enumeration. Each shows exactly the members the scripts drive; the rest is the host's.
#include "host/map/MapViewportChecker.h"
#include "host/map/QuakeDirection.h"
#include "host/map/TransformFollower.h"
#include "host/map/UnitFollower.h"
#include "host/map/UnitStateListener.h"
#include "host/map/WebPMapLoader.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

MORLUNE_DONOT_WRAP(game::WebPMapLoader, "cellSize", "mapHeight", "mapHeightInMeter", "mapWidth", "mapWidthInMeter",
                   "RegisteAsset")

namespace game::wrap {

namespace {

constexpr auto kShake4 = static_cast<void (UnitFollower::*)(QuakeDirection, float, float, int32_t)>(&UnitFollower::Shake);
constexpr auto kShake0 = static_cast<void (UnitFollower::*)()>(&UnitFollower::Shake);

}  // namespace

void UnitStateListenerWrap::Register(zyn_context* ctx) {
  ClassDef<UnitStateListener>("Game", "UnitStateListener", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<UnitStateListener>>()
      .method<&UnitStateListener::SetTileMap>("SetTileMap")
      .method<&UnitStateListener::BindVisibleChangeAction>("BindVisibleChangeAction")
      .method<&UnitStateListener::BindSaftyChangeAction>("BindSaftyChangeAction")
      .method<&UnitStateListener::BindTerrainTypeChangeAction>("BindTerrainTypeChangeAction")
      .method<&UnitStateListener::BindCheckTeleportAction>("BindCheckTeleportAction")
      .method<&UnitStateListener::Reset>("Reset")
      .Register(ctx);
}

void UnitFollowerWrap::Register(zyn_context* ctx) {
  ClassDef<UnitFollower>("Game", "UnitFollower", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<UnitFollower>>()
      .field<&UnitFollower::boundaryWidth>("boundaryWidth")
      .field<&UnitFollower::boundaryHeight>("boundaryHeight")
      .field<&UnitFollower::yOffset>("yOffset")
      .field<&UnitFollower::quakeDegree>("quakeDegree")
      .field<&UnitFollower::quakeTime>("quakeTime")
      .field<&UnitFollower::quakeCount>("quakeCount")
      .property<&UnitFollower::target, &UnitFollower::SetTarget>("target")
      .method<kShake4, kShake0>("Shake")
      .Register(ctx);
}

void MapViewportCheckerWrap::Register(zyn_context* ctx) {
  ClassDef<MapViewportChecker>("Game", "MapViewportChecker", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<MapViewportChecker>>()
      .method<&MapViewportChecker::SetCheckDis>("SetCheckDis")
      .method<&MapViewportChecker::SetListener>("SetListener")
      .method<&MapViewportChecker::Reset>("Reset")
      .Register(ctx);
}

void TransformFollowerWrap::Register(zyn_context* ctx) {
  ClassDef<TransformFollower>("Game", "TransformFollower", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<TransformFollower>>()
      .field<&TransformFollower::target>("target")
      .field<&TransformFollower::selfCamera>("selfCamera")
      .field<&TransformFollower::targetCamera>("targetCamera")
      .field<&TransformFollower::offset>("offset")
      .field<&TransformFollower::ignoreX>("ignoreX")
      .field<&TransformFollower::ignoreY>("ignoreY")
      .field<&TransformFollower::ignoreZ>("ignoreZ")
      .method<&TransformFollower::ForceUpdate>("ForceUpdate")
      .Register(ctx);
}

void WebPMapLoaderWrap::Register(zyn_context* ctx) {
  ClassDef<WebPMapLoader>("Game", "WebPMapLoader", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<WebPMapLoader>>()
      .field<&WebPMapLoader::tilePath>("tilePath")
      .field<&WebPMapLoader::smallMapPath>("smallMapPath")
      .field<&WebPMapLoader::backLayerPath>("backLayerPath")
      .field<&WebPMapLoader::cellSource>("cellSource")
      .field<&WebPMapLoader::loaderPriority>("loaderPriority")
      .field<&WebPMapLoader::singleWebpLoad>("singleWebpLoad")
      .field<&WebPMapLoader::multiLoad>("multiLoad")
      .field<&WebPMapLoader::hasAlpha>("hasAlpha")
      .field<&WebPMapLoader::backLayerChangeHeight>("backLayerChangeHeight")
      .field<&WebPMapLoader::backLayerWidth>("backLayerWidth")
      .field<&WebPMapLoader::backLayerHeight>("backLayerHeight")
      .field<&WebPMapLoader::backLayerOffset>("backLayerOffset")
      .field<&WebPMapLoader::alphaShader>("alphaShader")
      .field<&WebPMapLoader::normalShader>("normalShader")
      .method<&WebPMapLoader::Init>("Init")
      .method<&WebPMapLoader::Load>("Load")
      .method<&WebPMapLoader::UnLoad>("UnLoad")
      .method<&WebPMapLoader::GetTileRes>("GetTileRes")
      .Register(ctx);
}

void RegisterQuakeDirection(zyn_context* ctx) {
  RegisteEnum(ctx, "QuakeDirection",
              {{"Left", 0},
               {"Right", 1},
               {"Up", 2},
               {"Down", 3},
               {"LeftUp", 4},
               {"LeftDown", 5},
               {"RightUp", 6},
               {"RightDown", 7}});
}

}  // namespace game::wrap
