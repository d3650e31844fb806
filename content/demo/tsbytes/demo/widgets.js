// The widgets screen: a tab bar of toggles (one on at a time) over a paging scroll view, and a panel of
// controls — two toggles, a volume slider, a name field, a class dropdown and a joystick — fetched as a
// template of its own and placed under the world object. Switching tabs, submitting a name, picking a class
// and letting go of the joystick are logged. The joystick walks the world's player when the world is up,
// else the small marker beside it.
var WIDGETS = 'ui/DemoWidgets.prefab';
var WALK = 3;  // world units per second at full stick
var MARKER = 2;  // marker canvas units per frame at full stick

function component(root, path, type) {
  return root.transform.Find(path).sceneObject.GetComponent(type.GetType());
}

function wireControls(go) {
  var UI = VelmarEngine.UI, E = VelmarEngine;
  var c = 'controls/';
  var volume = component(go, c + 'volume', UI.Slider);
  var volumeLabel = component(go, c + 'volumeLabel', UI.Text);
  volume.onValueChanged = function (v) { volumeLabel.text = '音量 ' + v; };
  component(go, c + 'sound', UI.Toggle).onValueChanged = function (on) {
    Game.Log.log('音效：' + (on ? '开' : '关'));
  };
  var name = component(go, c + 'name', UI.InputField);
  var nameLabel = component(go, c + 'nameLabel', UI.Text);
  name.onSubmit = function (text) {
    Game.Log.log('输入：' + text);
    nameLabel.text = text ? '你好，' + text : '';
  };
  var job = component(go, c + 'job', UI.Dropdown);
  job.onValueChanged = function (i) { Game.Log.log('职业：' + job.GetOptionText(i)); };

  var stick = component(go, 'joystick', Game.JoystickListener);
  var marker = go.transform.Find('unit');
  var dir = null;
  stick.onJoystickUpdate = function (v) { dir = new E.Vector2(v.x, v.y); };
  stick.onJoystickEnd = function () {
    dir = null;
    var player = E.SceneObject.Find('World/Player');
    var p = player ? player.transform.position : marker.anchoredPosition;
    Game.Log.log('摇杆：' + (player ? '玩家' : '标记') + '停在 ' + p.x.toFixed(1) + ', ' + (player ? p.z : p.y).toFixed(1));
  };
  new Game.Timer('demoJoystick', 20, 0, function () {
    if (!dir) return;
    var player = E.SceneObject.Find('World/Player');
    if (player) {
      // The ground's depth counts double (the camera looks down at 30 degrees).
      var p = player.transform.position;
      player.transform.position = new E.Vector3(p.x + dir.x * WALK * 0.02, p.y, p.z + dir.y * WALK * 0.04);
      return;
    }
    var m = marker.anchoredPosition;
    marker.anchoredPosition = new E.Vector2(m.x + dir.x * MARKER, m.y + dir.y * MARKER);
  });
}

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
    wireControls(go);
    Game.Log.log('控件已加载：' + go.name + '（当前标签页 ' + group.Selected + '）');
    done(true);
  });
};
