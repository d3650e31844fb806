// The demo's world: the generated map (40 × 30 tiles of 128 pixels) streamed around the camera, its grid in a
// TileMap, a player that walks to where the player taps along GetPathInPixel (with TweenPath, a hop per leg,
// footprints left behind it), the camera following it through UnitFollower, and two teleports that move it
// across the map. Without the generated map in the pack (a pack of content/demo alone) the world stays off and
// says so.
var R = Game.ResLoader;
var V3 = VelmarEngine.Vector3;

var MAP_ID = 1;
var CELL = 128;          // tile side in map pixels
var METER = 100;         // map pixels per world unit across
var GRID = 'raw/map/1.bytes';
var SPEED = 480;         // map pixels per second
var TICK = 20;           // ms between checks of taps and teleports
var HOP = 0.2;           // world units a hop rises on each leg of a walk
var HERO = 'unit/Hero.prefab';  // the player's effects: footprints bound under its feet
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

// The player's looks: a flat figure standing on the player's position, tilted as the camera is so that it faces
// it, drawn over the map; and beside it the object that turns to each leg of a walk and hops (TweenPath's
// rotating object). The figure never turns (a flat picture seen edge-on would vanish); it rises with the hop.
function makeBody(player) {
  var E = VelmarEngine, W = 30, H = 48;
  var tex = new E.Texture2D(W, H);
  var skin = new E.Color(0.98, 0.82, 0.68, 1), coat = new E.Color(0.85, 0.2, 0.35, 1), clear = new E.Color(0, 0, 0, 0);
  for (var y = 0; y < H; y++) {
    for (var x = 0; x < W; x++) {
      var dx = x - W / 2 + 0.5, head = (y - 38) * (y - 38) + dx * dx <= 64;
      var body = y < 31 && Math.abs(dx) <= 6 + y / 5;
      tex.SetPixel(x, y, head ? skin : body ? coat : clear);
    }
  }
  tex.Apply();
  var figure = new E.SceneObject('body');
  figure.transform.SetParent(player.transform, false);
  figure.transform.localEulerAngles = new V3(30, 0, 0);
  var sprite = figure.AddComponent(E.SpriteRenderer.GetType());
  sprite.sprite = E.Sprite.Create(tex, new E.Rect(0, 0, W, H), new E.Vector2(0.5, 0));
  sprite.sortingOrder = 2;  // over the footprints
  var facing = new E.SceneObject('facing');
  facing.transform.SetParent(player.transform, false);
  return {figure: figure, facing: facing};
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
  var look = makeBody(player);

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
    var walk = null;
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
    // The player's effects come from a template: its binder loads the footprints and hangs them under the feet.
    fetch([HERO], function (err) {
      if (err) {
        Game.Log.logWarning('demo world: ' + err);
        return;
      }
      R.LoadAsset(HERO).Instantiate(player.transform, false);
    });
    var footprints = null, trail = null;

    var wasDown = false;
    new Game.Timer('demoWalk', TICK, 0, function () {
      // Footprints point the way the player faces, once the binder has put them in place.
      if (!footprints) {
        var t = player.transform.Find('Hero/feet/Footprints');
        if (t) {
          footprints = t.sceneObject.GetComponent(Game.ParticleFollower.GetType());
          footprints.target = look.facing.transform;
          trail = t.sceneObject.GetComponent(VelmarEngine.ParticleSystem.GetType());
        }
      }
      // The figure rises with the hop of the turning object.
      look.figure.transform.localPosition = new V3(0, look.facing.transform.localPosition.y, 0);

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
        var k = -p.y / f.y;
        var goal = toPixel(meta, new V3(p.x + f.x * k, 0, p.z + f.z * k));
        var from = toPixel(meta, player.transform.position);
        var target = tileMap.SearchValidGrid(from[0], from[1], goal[0], goal[1], false, true);
        var path = target.x >= 0 ? tileMap.GetPathInPixel(from[0], from[1], Math.floor(target.x), Math.floor(target.y)) : null;
        if (!path) {
          Game.Log.log('demo world: no way to ' + goal[0] + ', ' + goal[1]);
        } else {
          var points = [];
          for (var i = 0; i < Game.ArrayHelper.GetArrayLength(path); i++) {
            var wp = Game.ArrayHelper.GetArrayValue(path, i);
            points.push(toWorld(meta, wp.x, wp.y));
          }
          // At SPEED map pixels a second: a leg's length in world units (its z counted at half) is its pixels / METER.
          walk = Tween.TweenPath.Begin(player, look.facing, METER / SPEED, points, HOP, 0, 0);
          walk.onFinished = function () {
            var at = toPixel(meta, player.transform.position);
            Game.Log.log('demo world: player at ' + at[0] + ', ' + at[1]);
          };
        }
      }
      wasDown = down;
      // A teleport while the player stands in another's range moves it to the other end, ending the walk; it works
      // again once the player has walked out of range.
      if (seenTeleport > 0 && !inTeleport) {
        var to = byId[byId[seenTeleport].to];
        if (walk) walk.enabled = false;
        look.facing.transform.localPosition = new V3(0, 0, 0);
        player.transform.position = toWorld(meta, to.pos[0], to.pos[1]);
        // No footprints across the map: the trail starts again where the player lands.
        if (trail) {
          trail.Stop(true, VelmarEngine.ParticleSystemStopBehavior.StopEmittingAndClear);
          trail.Play();
        }
        inTeleport = true;
        Game.Log.log('demo world: teleport ' + seenTeleport + ' → ' + to.id);
      } else if (seenTeleport === 0) {
        inTeleport = false;
      }
      seenTeleport = 0;
    });
  });
};
