// The widgets screen: a tab bar of toggles (one on at a time) over a paging scroll view, fetched as a
// template of its own and placed under the world object. Switching tabs is logged.
var WIDGETS = 'ui/DemoWidgets.prefab';

exports.load = function (parent, done) {
  var R = Game.ResLoader;
  var request = R.CreateAssetRequest(Game.AssetPriority.Normal1, WIDGETS);
  R.BeginAssetRequest(request, function (r) {
    if (r.error) {
      Game.Log.logWarning('加载控件出错：' + r.error);
      done(false);
      return;
    }
    var E = VelmarEngine;
    if (!E.EventSystem.current) new E.SceneObject('EventSystem').AddComponent(E.EventSystem.GetType());
    var go = R.LoadAsset(WIDGETS).Instantiate(parent.transform, false);
    var group = go.transform.Find('tabs').sceneObject.GetComponent(VelmarEngine.UI.ActiveToggleGroup.GetType());
    group.onValueChanged = function (index) { Game.Log.log('标签页：' + index); };
    Game.Log.log('控件已加载：' + go.name + '（当前标签页 ' + group.Selected + '）');
    done(true);
  });
};
