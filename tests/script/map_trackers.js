// The world-map components from scripts: members of UnitFollower, MapViewportChecker, TransformFollower,
// UnitStateListener and WebPMapLoader, the QuakeDirection values, the Shake overloads and callbacks.
var t = require('./assert');
var G = Game;
var V3 = VelmarEngine.Vector3;

t.eq(G.QuakeDirection.Left, 0, 'Left');
t.eq(G.QuakeDirection.RightUp, 6, 'RightUp');
t.eq(G.QuakeDirection.RightDown, 7, 'RightDown');

var target = new VelmarEngine.SceneObject('target');
var cam = new VelmarEngine.SceneObject('cam');
var f = cam.AddComponent(G.UnitFollower.GetType());
t.ok(f instanceof G.UnitFollower, 'AddComponent gives a UnitFollower');
t.eq(f.quakeDegree, 1, 'quakeDegree default');
t.near(f.quakeTime, 0.3, 1e-6, 'quakeTime default');
t.eq(f.quakeCount, 1, 'quakeCount default');
f.target = target.transform;
t.ok(f.target === target.transform, 'target reads back as the same object');
f.yOffset = 2;
f.boundaryWidth = 0;
target.transform.position = new V3(3, 0, 4);
f.Shake(G.QuakeDirection.Up, 0, 0.2, 2);  // no amplitude: the camera stays where the checker saw it
t.eq(f.quakeCount, 2, 'Shake stores its values');
f.Shake();
t.throws(function () { f.Shake(1, 2); }, '参数数量不匹配', 'Shake with two arguments');

var checker = cam.AddComponent(G.MapViewportChecker.GetType());
var reports = [];
checker.SetCheckDis(1);
checker.SetListener(function (x, y, z) { reports.push([x, y, z]); });
t.eq(reports.length, 0, 'nothing reported yet');

var uiObject = new VelmarEngine.SceneObject('label');
var tf = uiObject.AddComponent(G.TransformFollower.GetType());
tf.target = target.transform;
tf.offset = new V3(1, 0, 0);
tf.ignoreY = true;
tf.ForceUpdate();
t.eq(uiObject.transform.position.x, 4, 'TransformFollower copies with the offset');

var mapObject = new VelmarEngine.SceneObject('map');
var tm = mapObject.AddComponent(G.TileMap.GetType());
tm.Init(4, 4);
var unit = new VelmarEngine.SceneObject('unit');
var l = unit.AddComponent(G.UnitStateListener.GetType());
l.SetTileMap(tm);
var seen = [];
l.BindVisibleChangeAction(function (v) { seen.push('visible ' + v); });
l.BindTerrainTypeChangeAction(function (k) { seen.push('terrain ' + k); });
l.BindSaftyChangeAction(function (s) { seen.push('safe ' + s); });
l.BindCheckTeleportAction(function (id) { seen.push('tp ' + id); });
t.eq(seen.join(','), 'visible true,terrain 0', 'binding reports at once');
l.Reset();
VelmarEngine.SceneObject.Destroy(unit);

var loader = mapObject.AddComponent(G.WebPMapLoader.GetType());
t.eq(loader.tilePath, 'raw/tiles/{0}/{1}_{2}.bytes', 'tilePath default');
t.eq(loader.smallMapPath, 'map/smallMap/{0}.jpg', 'smallMapPath default');
t.eq(loader.backLayerPath, 'map/backLayer/{0}_{1}.jpg', 'backLayerPath default');
t.eq(loader.loaderPriority, G.AssetPriority.BelowNormal3, 'loaderPriority default');
t.eq(loader.backLayerChangeHeight, -1, 'backLayerChangeHeight default');
t.eq(loader.backLayerWidth, 2048, 'backLayerWidth default');
t.eq(loader.backLayerHeight, 1024, 'backLayerHeight default');
t.eq(loader.cellSize, undefined, 'cellSize stays host-only');
t.eq(loader.RegisteAsset, undefined, 'RegisteAsset stays host-only');
loader.Init(256, 2, 1, target.transform, 100);
var AH = G.ArrayHelper;
var res = loader.GetTileRes(7, 1, 1, 1024, 512);
t.eq(AH.GetArrayValue(res, 0), 'map/smallMap/7.jpg', 'the small map comes first');
t.eq(AH.GetArrayLength(res), 1 + 3 * 2, 'a 3 × 3 window on a 4 × 2 map keeps 6 tiles');
t.eq(AH.GetArrayValue(res, 1), 'raw/tiles/7/0_0.bytes', 'columns outer, rows inner');
t.eq(AH.GetArrayValue(res, 2), 'raw/tiles/7/0_1.bytes', 'columns outer, rows inner');

t.after(100, function () {
  // Frame 1 reports where the camera was (the checker updates before the follower's late update), frame 2
  // where the follower put it.
  t.eq(reports.length, 2, 'the checker reported the first position and the follower\'s move');
  t.near(reports[1][2], 6, 1e-4, 'the second report is the followed position');
  t.near(cam.transform.position.z, 6, 1e-4, 'the follower put the camera yOffset up the map');
  t.done();
});
