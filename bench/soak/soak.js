// The soak's root module: the demo's kinds of work in a loop, for as many frames as the run is given.
// Every tick (50 ms of the run's clock) a one-shot timer comes and goes; in the first half of each round
// of 200 ticks the panel template is requested, placed under the world and the previous copy destroyed;
// in the second half nothing holds the panel, so the loader's collection (ClearMemory, which a game calls
// on a timer of its own; here every second) unloads its idle asset; at the
// end of the round the boot scene is loaded again, which tears the scripts down and boots them anew from
// the cache. Every 1000 frames a line "soak frame N" lets the
// driver (scripts/soak.sh) take the resident memory.
var PANEL = 'ui/DemoPanel.prefab';
var R = Game.ResLoader;

// Not kept across scene loads: a reload takes it with the scene, as the boot's own views go.
var world = new VelmarEngine.SceneObject('SoakWorld');
var placed = null;
var ticks = 0;
var reported = -1;

Game.SystemSDK.onTeardown = function () { Game.Log.log('soak teardown'); };
Game.Log.log('soak start');

new Game.Timer('soakTick', 50, 0, function () {
  ticks++;
  var thousands = Math.floor(VelmarEngine.Time.frameCount / 1000);
  if (thousands !== reported) {
    reported = thousands;
    Game.Log.log('soak frame ' + thousands * 1000);
  }
  new Game.Timer('soakOnce', 10, 1, function () {});
  if (ticks % 20 === 0) R.ClearMemory(2, false);
  var round = ticks % 200;
  if (round === 100 && placed !== null) {
    VelmarEngine.VelmarObject.Destroy(placed);
    placed = null;
  }
  if (round === 0) {
    VelmarEngine.SceneManager.LoadScene('root');
    return;
  }
  if (round >= 100) return;
  var request = R.CreateAssetRequest(Game.AssetPriority.Normal1, PANEL);
  R.BeginAssetRequest(request, function (r) {
    if (r.error) {
      Game.Log.logWarning('soak: ' + r.error);
      return;
    }
    if (VelmarEngine.VelmarObject.IsNull(world) || ticks % 200 >= 100) return;  // late: the round moved on
    var asset = R.LoadAsset(PANEL);
    if (asset === null) {
      Game.Log.logWarning('soak: the panel loaded but LoadAsset gives null');
      return;
    }
    if (placed !== null) VelmarEngine.VelmarObject.Destroy(placed);
    placed = asset.Instantiate(world.transform, false);
  });
});
