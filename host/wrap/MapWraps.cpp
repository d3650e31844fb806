// Module Game's world map: TileMap's grid as the scripts drive it (set-up, cell attributes, teleports and the
// path-finding queries, in map pixels or cells; the conversions and the per-frame queries by world position stay
// host-only, for the unit tracker), the background streaming (WebPMapLoader), the unit state listener, the
// camera follower and its shake, the viewport checker, the transform follower and QuakeDirection. Each shows
// exactly the members the scripts drive.
#include "host/base/ByteArray.h"
#include "host/map/MapViewportChecker.h"
#include "host/map/QuakeDirection.h"
#include "host/map/TileMap.h"
#include "host/map/TransformFollower.h"
#include "host/map/UnitFollower.h"
#include "host/map/UnitStateListener.h"
#include "host/map/WebPMapLoader.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

// Binds the world map's components and one enumeration to script names in module Game. Each
// Register method builds one class from member pointers, so script calls go straight to the C++
// objects without adapter functions. A field is read and written directly, a property with two
// accessors goes through its setter, and a readonly member cannot be assigned. The macros here
// name members deliberately kept from scripts, so a new public member should be either bound below
// or listed here. The classes are tied together at run time by the scripts, for example by handing
// a TileMap to a UnitStateListener.
MORLUNE_DONOT_WRAP(game::TileMap, "SetTileIslandIdx", "Tile2World", "World2Tile", "Pixel2Tile", "Tile2Pixel",
                   "IsWorldPosTransparent", "IsWorldPosSafty", "getTerrainType", "CheckTeleport")

MORLUNE_DONOT_WRAP(game::WebPMapLoader, "cellSize", "mapHeight", "mapHeightInMeter", "mapWidth", "mapWidthInMeter",
                   "RegisteAsset")

namespace game::wrap {

namespace {

// The overload scripts reach: the data is read from a ByteArray, which moves past it.
constexpr auto kSetTileData =
    static_cast<void (TileMap::*)(int32_t, int32_t, int32_t, ByteArray&)>(&TileMap::SetTileData);
// Shake is overloaded, so its bare address would be ambiguous as a template argument; the cast
// picks the version by its parameter types. If that signature changes in UnitFollower, this cast
// has to change with it.
constexpr auto kShake4 = static_cast<void (UnitFollower::*)(QuakeDirection, float, float, int32_t)>(&UnitFollower::Shake);
// The version without arguments, bound beside the one above under the same script name.
constexpr auto kShake0 = static_cast<void (UnitFollower::*)()>(&UnitFollower::Shake);

}  // namespace




void TileMapWrap::Register(zyn_context* ctx) {
  // Rows and Columns are assigned through SetRows and SetColumns, so the map sees each change,
  // whereas TileWidth and TileHeight are written straight into the object. Width and Height can
  // only be read. is3D is static, so setting it affects every TileMap at once. SetTileData uses
  // the cast constant because the method has several overloads; the other methods are named
  // directly, which stops compiling if one of them gains an overload.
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




void UnitStateListenerWrap::Register(zyn_context* ctx) {
  // The listener offers no readable state to scripts: they hand it a map with SetTileMap and
  // receive news through the actions they bind. Each kind of change has its own Bind method, so a
  // script can bind just those it needs.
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
  // target is read directly but assigned through SetTarget, so a script assignment runs the
  // follower's own code; binding it as a plain field would bypass that. Shake takes either four
  // arguments (a QuakeDirection, two floats and an integer) or none, and the number of arguments
  // tells the two apart.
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
  // Scripts get methods only; the checking distance can be set through SetCheckDis but not read
  // back through this class.
  ClassDef<MapViewportChecker>("Game", "MapViewportChecker", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<MapViewportChecker>>()
      .method<&MapViewportChecker::SetCheckDis>("SetCheckDis")
      .method<&MapViewportChecker::SetListener>("SetListener")
      .method<&MapViewportChecker::Reset>("Reset")
      .Register(ctx);
}

void TransformFollowerWrap::Register(zyn_context* ctx) {
  // Here target is a plain field, unlike UnitFollower's, so assigning it runs no code at the
  // moment of assignment. The same holds for the cameras, the offset and the ignore flags.
  // ForceUpdate is the one method scripts can call on the follower.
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
  // The paths, layer sizes, shaders and loading switches are plain fields, so setting one only
  // stores the value and starts no work by itself. The work is requested through the methods. The
  // map's dimensions and cell size are withheld by the list at the top of the wrappers, so scripts
  // cannot read them here.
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

// The function's name is fixed by the registration list: the entry QuakeDirection of kind ENUM is
// wired to QuakeDirectionEnum, so renaming one without the other breaks the build.
void QuakeDirectionEnum(zyn_context* ctx) {
  // The numbers are written out by hand and must equal those of the C++ enumeration, because Shake
  // receives a QuakeDirection. They are plain ordinals, not flags: LeftUp is 4, while combining
  // Left (0) and Up (2) bitwise gives 2, which is just Up. A diagonal must therefore be passed by
  // its own name.
  RegisteEnum<QuakeDirection>(ctx, "QuakeDirection",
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
