// Game.TileMap from scripts: a grid built from map grid data in a ByteArray,
// queries, paths read with ArrayHelper, the searches, setters and their failures.
var t = require('./assert');
var AH = Game.ArrayHelper;
var V2 = VelmarEngine.Vector2;

function zeros(n) {
  var a = [];
  for (var i = 0; i < n; i++) a.push(0);
  return a;
}

// A 200 × 120 pixel map of 20-pixel cells: 10 columns, 6 rows. Column 5 is a wall
// except in the bottom row; cells (9, 0) and (9, 1) are an island of their own,
// walled off by (8, 0), (8, 1), (8, 2) and (9, 2). Cell (2, 3) is transparent, safe
// and of terrain 1 (flags 0x07).
var COLS = 10, ROWS = 6;
function island(x, y) {
  if (x === 5 && y < 5) return 0;
  if ((x === 8 && y <= 2) || (x === 9 && y === 2)) return 0;
  if (x === 9 && y < 2) return 2;
  return 1;
}
function gridData(littleEndian) {
  var b = new Game.ByteArray(null, zeros(8 + 4 + 2 * COLS * ROWS));
  b.useLittleEndian = littleEndian;
  b.WriteInt32(0x11223344);  // something before the map data
  b.WriteInt16(20);
  b.WriteInt16(20);
  for (var y = 0; y < ROWS; y++) {
    for (var x = 0; x < COLS; x++) {
      b.WriteByte(x === 2 && y === 3 ? 0x07 : 0);
      b.WriteByte(island(x, y));
    }
  }
  b.WriteInt32(0x55667788);  // and something after it
  var r = new Game.ByteArray(b.GetWriteBytes(), null);
  r.useLittleEndian = littleEndian;
  t.eq(r.ReadInt32(), 0x11223344, 'leading marker');
  return r;
}

var go = new VelmarEngine.SceneObject('map');
var map = go.AddComponent(Game.TileMap.GetType());
t.eq(Game.TileMap.GetType().BaseType.Name, 'ScriptBehaviour', 'TileMap is a script component');
t.ok(map.enabled, 'a behaviour: enabled');
t.eq(map.Rows, 0, 'no grid yet');

[false, true].forEach(function (le) {
  var data = gridData(le);
  map.SetTileData(200, 120, 100, data);
  t.eq(data.ReadInt32(), 0x55667788, 'SetTileData moved the read position past the grid' + (le ? ' (LE)' : ''));
  t.eq(map.Columns, COLS, 'Columns');
  t.eq(map.Rows, ROWS, 'Rows');
});
t.near(map.TileWidth, 0.2, 1e-6, 'TileWidth');
t.near(map.TileHeight, 0.4, 1e-6, 'TileHeight (doubled along the forward axis)');
t.near(map.Width, 2.0, 1e-6, 'Width');
t.near(map.Height, 2.4, 1e-6, 'Height');
map.TileWidth = 0.5;
t.near(map.Width, 5.0, 1e-6, 'TileWidth is writable');
map.TileWidth = 0.2;
map.Rows = ROWS;
t.throws(function () { map.Rows = 99; }, 'throw', 'Rows cannot be set to another size than the grid has');

// Cell queries.
t.ok(map.CheckPointInMap(9, 5) && !map.CheckPointInMap(10, 0) && !map.CheckPointInMap(0, -1), 'CheckPointInMap');
t.ok(map.IsWalkablePositionPixel(10, 10), 'walkable cell');
t.ok(!map.IsWalkablePositionPixel(110, 10), 'wall cell');
t.ok(!map.IsWalkablePositionPixel(-100, 10), 'outside the map');
t.ok(map.IsWalkablePositionPixel(50, 70), 'a cell with every flag is still walkable');

// Straight walks and connectivity.
t.ok(map.TestWalkStraight(10, 10, 30, 90), 'a free straight line');
t.ok(!map.TestWalkStraight(10, 10, 150, 10), 'the wall blocks the line');
t.ok(map.IsConnectedPixel(10, 10, 150, 10), 'both sides of the wall are one island');
t.ok(!map.IsConnectedPixel(10, 10, 190, 10), 'the walled-off island is not connected');

// Paths: a host array of Vector2 boxes, read with ArrayHelper.
var straight = map.GetPathInPixel(10, 10, 33, 91);
t.eq(AH.GetArrayLength(straight), 1, 'a straight walk is one waypoint');
t.ok(AH.GetArrayValue(straight, 0).x === 33 && AH.GetArrayValue(straight, 0).y === 91, 'the end pixel itself');

var path = map.GetPathInPixel(10, 10, 153, 17);
t.ok(path !== null, 'a path around the wall');
var n = AH.GetArrayLength(path);
t.ok(n >= 2, 'the path turns at least once: ' + n);
var x = 10, y = 10, below = false;
for (var i = 0; i < n; i++) {
  var p = AH.GetArrayValue(path, i);
  t.ok(map.TestWalkStraight(x, y, p.x, p.y), 'leg ' + i + ' is a straight walk');
  if (p.y >= 100) below = true;
  x = p.x;
  y = p.y;
}
t.ok(below, 'the path goes through the gap in the bottom row');
t.ok(x === 153 && y === 17, 'the path ends at the end pixel');
var again = map.GetPathInPixel(10, 10, 153, 17);
t.eq(AH.GetArrayLength(again), n, 'the same path twice');

t.eq(map.GetPathInPixel(10, 10, 190, 10), null, 'no path to another island');
t.eq(map.GetPathInPixel(10, 10, 110, 10), null, 'no path onto a wall');
t.eq(map.GetPathInPixel(10, 10, 5000, 10), null, 'no path out of the map');

// Searches for a valid point.
var end = map.SearchValidGrid(10, 10, 70, 10, false, false);
t.ok(end.x === 70 && end.y === 10, 'a valid end is returned unchanged');
var near = map.SearchValidGrid(10, 10, 110, 10, false, true);
t.ok(map.IsWalkablePositionPixel(near.x, near.y) && map.IsConnectedPixel(10, 10, near.x, near.y),
     'SearchValidGrid moves a blocked end to a connected valid cell');
var free = map.SearchValidGridForJoystick(10, 10, 150, 10);
t.ok(free.x === 150 && free.y === 10, 'a connected valid end is the joystick target');
var stick = map.SearchValidGridForJoystick(10, 10, 110, 10);
t.ok(stick.x > 10 && stick.x < 100 && map.IsWalkablePositionPixel(stick.x, stick.y),
     'the joystick stops before the wall: ' + stick.x);
var none = map.SearchValidGridForJoystick(110, 10, 110, 30);
t.ok(none.x === -1 && none.y === -1, 'INVALID_VEC2 when nothing toward the end is reachable');
var here = map.SearchValidNabor(new V2(10, 10), new V2(150, 10));
t.ok(here.x === 10 && here.y === 10, 'SearchValidNabor keeps a valid point');
var out = map.SearchValidNabor(new V2(105, 10), new V2(10, 10));
t.ok(map.IsWalkablePositionPixel(out.x, out.y) && out.x < 100, 'SearchValidNabor steps out of the wall toward the target');

// Per-cell setters: blocking the gap cuts the map in two until the gap reopens.
map.SetTileCollision(5, 5, 0);
map.MergeTiles(0);
t.eq(map.GetPathInPixel(10, 10, 153, 17), null, 'no path once the gap is closed');
map.SetTileCollision(5, 5, 1);
t.ok(map.GetPathInPixel(10, 10, 153, 17) !== null, 'a path again once it is open');
t.throws(function () { map.SetTileCollision(10, 0, 1); }, 'throw', 'a setter outside the grid');
t.throws(function () { map.SetTileCollision(0, -1, 1); }, 'throw', 'a negative row');

// Whole-grid setters from script arrays (null arrays are left out).
map.Init(2, 3);
t.ok(map.Rows === 2 && map.Columns === 3 && map.TileWidth === 1, 'Init');
t.ok(map.SetTileInfo([1, 1, 0, 1, 1, 1], [1, 1, 0, 1, 1, 1], [true, false], null, null), 'islands agree');
t.ok(!map.IsWalkablePositionPixel(50, 10), 'walkability from the array');
t.ok(!map.SetTileInfo(null, [0, 1], null, null, null), 'island 0 on a walkable cell disagrees');
t.throws(function () { map.SetTileInfo(['a'], null, null, null, null); }, 'throw', 'text for bytes');
t.throws(function () { map.Init(2); }, '参数数量不匹配', 'Init takes two sizes');
map.Init(0, 5);
t.eq(map.Rows, 2, 'a bad size leaves the grid');
map.InitByPixel(100, 61, 20, 20, 100);
t.ok(map.Columns === 5 && map.Rows === 4, 'InitByPixel rounds up');
t.near(map.TileHeight, 0.2, 1e-6, 'InitByPixel does not double');

// Map data that ends early leaves the grid as it was.
var cut = new Game.ByteArray([0, 20, 0, 20, 0, 1, 0, 1], null);
map.SetTileData(100, 100, 100, cut);
t.eq(map.Columns, 5, 'short map data leaves the grid');
t.throws(function () { map.SetTileData(100, 100, 100, null); }, 'throw', 'no ByteArray');
t.throws(function () { map.SetTileData(100, 100, 100, new Game.ByteArray(null, zeros(4))); }, 'throw',
         'a ByteArray without a reader');

// Teleports are set from scripts and checked by the host (the unit tracker).
map.SetTeleportInfos(70, [new V2(100, 100), new V2(300, 40)], [7, 8]);
t.throws(function () { map.SetTeleportInfos(70, [new V2(1, 1), new V2(2, 2)], [7]); }, 'throw', 'fewer ids than points');

// The static switch and the members left to the host.
t.eq(Game.TileMap.is3D, false, 'is3D starts false');
Game.TileMap.is3D = true;
t.eq(Game.TileMap.is3D, true, 'is3D is writable');
Game.TileMap.is3D = false;
['SetTileIslandIdx', 'Tile2World', 'World2Tile', 'Pixel2Tile', 'Tile2Pixel', 'IsWorldPosTransparent', 'IsWorldPosSafty',
 'getTerrainType', 'CheckTeleport'].forEach(function (name) {
  t.ok(map[name] === undefined, name + ' is not script-visible');
});

var loose = new Game.TileMap();
loose.Init(1, 1);
t.eq(loose.Columns, 1, 'a TileMap made with new');

VelmarEngine.VelmarObject.Destroy(go);
t.done();
