// The demo's world: the generated map (40 × 30 tiles of 128 pixels) streamed around the camera, its grid in a
// TileMap, a player that walks to where the player taps along GetPathInPixel, the camera following it through
// UnitFollower, and two teleports that move it across the map. Without the generated map in the pack (a pack
// of content/demo alone) the world stays off and says so.
var R = Game.ResLoader;
var V3 = VelmarEngine.Vector3;

var MAP_ID = 1;
var CELL = 128;          // tile side in map pixels
var METER = 100;         // map pixels per world unit across
var GRID = 'raw/map/1.bytes';
var SPEED = 480;         // map pixels per second
var TICK = 20;           // ms between walk steps
var VIEW_LEAD = 280;     // map pixels from the player up to the view's centre (screen pixels under this camera)

// Map pixels (origin top-left, y down) to the ground plane and back: x across, z up the map, a pixel spanning
// 2 / METER world units in z.
function toWorld(map, px, py) { return new V3(px / METER, 0, (map.height - py) * 2 / METER); }
function toPixel(map, pos) { return [Math.round(pos.x * METER), Math.round(map.height - pos.z * METER / 2)]; }

// The world loads in a low lane of its own: the rest of the demo's start-up never waits behind it.
function fetch(paths, done) {
  var request = R.CreateAssetsRequest(Game.AssetPriority.Low3, paths);
  R.BeginAssetRequest(request, function (r) { done(r.error); });
}

// The camera rig: UnitFollower moves the rig in the ground plane; the camera sits above and behind it, tilted
// 30 degrees, so that the ground's doubled depth looks square and the rig's position is the view's centre.
function makeCamera(map) {
  var rig = new VelmarEngine.SceneObject('CameraRig');
  var eye = new VelmarEngine.SceneObject('MainCamera');
  eye.tag = 'MainCamera';
  eye.transform.SetParent(rig.transform);
  eye.transform.localPosition = new V3(0, 10, -17.320508);
  eye.transform.localEulerAngles = new V3(30, 0, 0);
  var cam = eye.AddComponent(VelmarEngine.Camera.GetType());
  cam.orthographic = true;
  cam.orthographicSize = 3.6;  // 1280 × 720: one map pixel per screen pixel
  cam.farClipPlane = 100;
  return {rig: rig, camera: cam};
}

// The player's marker: a red disc with a white rim and a dark outline, standing on the player's position and
// turned to face the camera (tilted as the camera is), drawn over the map.
function makeMarker(player) {
  var N = 40, C = VelmarEngine.Color;
  var tex = new VelmarEngine.Texture2D(N, N);
  for (var y = 0; y < N; y++) {
    for (var x = 0; x < N; x++) {
      var dx = x + 0.5 - N / 2, dy = y + 0.5 - N / 2, d = Math.sqrt(dx * dx + dy * dy);
      var c = d > 19 ? new C(0, 0, 0, 0) : d > 17 ? new C(0.1, 0.05, 0.05, 1) : d > 13 ? new C(1, 1, 1, 1)
                                                                                 : new C(0.9, 0.12, 0.1, 1);
      tex.SetPixel(x, y, c);
    }
  }
  tex.Apply();
  var marker = new VelmarEngine.SceneObject('PlayerMarker');
  marker.transform.SetParent(player.transform, false);
  // Its foot on the ground (pivot at the bottom), a little above it so that the map never covers it.
  marker.transform.localPosition = new V3(0, 0.05, 0);
  marker.transform.localEulerAngles = new V3(30, 0, 0);
  var r = marker.AddComponent(VelmarEngine.SpriteRenderer.GetType());
  r.sprite = VelmarEngine.Sprite.Create(tex, new VelmarEngine.Rect(0, 0, N, N), new VelmarEngine.Vector2(0.5, 0), METER);
  r.sortingOrder = 10;
  return marker;
}

exports.start = function (ready) {
  if (!R.Exist(GRID)) {
    Game.Log.log('demo world: this pack has no world map');
    if (ready) ready(false);
    return;
  }
  var meta = require('./demo/worldmap').map;
  var root = new VelmarEngine.SceneObject('World');
  VelmarEngine.VelmarObject.DontDestroyOnLoad(root);
  var view = makeCamera(meta);
  view.rig.transform.SetParent(root.transform);

  var player = new VelmarEngine.SceneObject('Player');
  player.transform.SetParent(root.transform);
  player.transform.position = toWorld(meta, meta.spawn[0], meta.spawn[1]);
  makeMarker(player);

  var follower = view.rig.AddComponent(Game.UnitFollower.GetType());
  follower.target = player.transform;
  follower.boundaryWidth = meta.width / METER;
  follower.boundaryHeight = meta.height * 2 / METER;
  // The view's centre runs VIEW_LEAD map pixels up the map from the player, so that the player stands in the
  // lower part of the screen, clear of the panel in the middle.
  follower.yOffset = VIEW_LEAD * 2 / METER;

  var loader = root.AddComponent(Game.WebPMapLoader.GetType());
  loader.multiLoad = true;
  // The window follows the camera rig: 11 × 9 tiles cover a 1280 × 720 view with a tile to spare each way.
  loader.Init(CELL, 5, 4, view.rig.transform, METER);

  fetch([GRID], function (error) {
    if (error) {
      Game.Log.logWarning('demo world: ' + error);
      if (ready) ready(false);
      return;
    }
    var tileMap = root.AddComponent(Game.TileMap.GetType());
    tileMap.SetTileData(meta.width, meta.height, METER, new Game.ByteArray(R.LoadAsset(GRID).bytes, null));
    var tpPos = [], tpIds = [], byId = {};
    for (var i = 0; i < meta.teleports.length; i++) {
      var tp = meta.teleports[i];
      tpPos.push(new VelmarEngine.Vector2(tp.pos[0], tp.pos[1]));
      tpIds.push(tp.id);
      byId[tp.id] = tp;
    }
    tileMap.SetTeleportInfos(60, tpPos, tpIds);

    var listener = player.AddComponent(Game.UnitStateListener.GetType());
    listener.SetTileMap(tileMap);
    var inTeleport = false, seenTeleport = 0;
    var path = null, step = 0;
    listener.BindCheckTeleportAction(function (id) {
      seenTeleport = id;
    });

    // Load needs the small map in memory; the tiles of the first window stream in like all later ones.
    var res = loader.GetTileRes(MAP_ID, 5, 4, meta.width, meta.height);
    fetch([Game.ArrayHelper.GetArrayValue(res, 0)], function (err) {
      if (err) Game.Log.logWarning('demo world: ' + err);
      loader.Load(MAP_ID, meta.width, meta.height);
      Game.Log.log('demo world ready: ' + meta.width + '×' + meta.height + ' 像素，' +
                   (Game.ArrayHelper.GetArrayLength(res) - 1) + ' 块地图在视野里');
      if (ready) ready(true);
    });

    var wasDown = false;
    new Game.Timer('demoWalk', TICK, 0, function () {
      // A tap: the first frame of a press. The ground point under it is where the camera's ray meets y = 0.
      var In = VelmarEngine.Input;
      var touching = In.touchCount > 0;
      var down = touching || In.GetMouseButton(0);
      // A press that begins on the UI (a button, the joystick, a panel) is the UI's, not a walk.
      var events = VelmarEngine.EventSystem.current;
      var onUi = events && (touching ? events.IsPointerOverGameObject(In.GetTouch(0).fingerId)
                                     : events.IsPointerOverGameObject());
      if (down && !wasDown && !onUi) {
        var m = touching ? In.GetTouch(0).position : In.mousePosition;
        var cam = VelmarEngine.Camera.main;
        var p = cam.ScreenToWorldPoint(new V3(m.x, m.y, 0));
        var f = cam.transform.forward;
        var t = -p.y / f.y;
        var goal = toPixel(meta, new V3(p.x + f.x * t, 0, p.z + f.z * t));
        var from = toPixel(meta, player.transform.position);
        var target = tileMap.SearchValidGrid(from[0], from[1], goal[0], goal[1], false, true);
        path = target.x >= 0 ? tileMap.GetPathInPixel(from[0], from[1], Math.floor(target.x), Math.floor(target.y)) : null;
        step = 0;
        if (!path) Game.Log.log('demo world: no way to ' + goal[0] + ', ' + goal[1]);
      }
      wasDown = down;
      // A teleport while the player stands in another's range moves it to the other end; it works again
      // once the player has walked out of range.
      if (seenTeleport > 0 && !inTeleport) {
        var to = byId[byId[seenTeleport].to];
        player.transform.position = toWorld(meta, to.pos[0], to.pos[1]);
        path = null;
        inTeleport = true;
        Game.Log.log('demo world: teleport ' + seenTeleport + ' → ' + to.id);
      } else if (seenTeleport === 0) {
        inTeleport = false;
      }
      seenTeleport = 0;
      if (!path) return;
      var n = Game.ArrayHelper.GetArrayLength(path);
      if (step >= n) {
        var at = toPixel(meta, player.transform.position);
        Game.Log.log('demo world: player at ' + at[0] + ', ' + at[1]);
        path = null;
        return;
      }
      var wp = Game.ArrayHelper.GetArrayValue(path, step);
      var cur = toPixel(meta, player.transform.position);
      var dx = wp.x - cur[0], dy = wp.y - cur[1];
      var dist = Math.sqrt(dx * dx + dy * dy), move = SPEED * TICK / 1000;
      if (dist <= move) {
        player.transform.position = toWorld(meta, wp.x, wp.y);
        step++;
      } else {
        player.transform.position = toWorld(meta, cur[0] + dx / dist * move, cur[1] + dy / dist * move);
      }
    });
  });
};
