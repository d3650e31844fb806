// Content that is not part of the start-up: a template in a bundle of its own,
// fetched from the CDN (or the cache) through an asset request and placed under
// the world object.
var PANEL = 'ui/DemoPanel.prefab';

exports.load = function (parent, done) {
  var R = Game.ResLoader;
  var request = R.CreateAssetRequest(Game.AssetPriority.Normal1, PANEL);
  R.BeginAssetRequest(request, function (r) {
    if (r.error) {
      Game.Log.logWarning('加载面板出错：' + r.error);
      done(false);
      return;
    }
    var go = R.LoadAsset(PANEL).Instantiate(parent.transform, false);
    Game.Log.log('面板已加载：' + go.name + '（' + go.transform.childCount + '个子对象）');
    done(true);
  });
};
