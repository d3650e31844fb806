// The demo's motion: a panel that fades in with a tween, a button that shrinks while pressed and springs
// back on release (a quick tap still shows most of the press), and a grey camera effect over the world,
// switched by the button under the panel or the G key.
var E = VelmarEngine, UI = VelmarEngine.UI;

// The main camera's effect, made on first use: its picture passes through the grey pass.
var effect = null;
function toggleGrey() {
  var cam = E.Camera.main;
  if (!cam) {
    Game.Log.log('镜头效果：没有主镜头');
    return;
  }
  if (!effect) {
    effect = cam.sceneObject.AddComponent(Game.CameraEffect.GetType());
    effect.material = new E.Material(E.Shader.Find('Hidden/Grayscale'));
  }
  effect.enabled = !effect.enabled;
  Game.Log.log(effect.enabled ? '镜头效果：开' : '镜头效果：关');
}

function label(parent, size, words) {
  var o = new E.SceneObject('label');
  o.transform.SetParent(parent.transform, false);
  o.transform.sizeDelta = size;
  var text = o.AddComponent(UI.Text.GetType());
  text.text = words;
  text.fontSize = 28;
  text.alignment = UI.TextAnchor.MiddleCenter;
  text.raycastTarget = false;
}

function element(name, parent, size, position, color) {
  var o = new E.SceneObject(name);
  o.transform.SetParent(parent, false);
  o.AddComponent(UI.Image.GetType()).color = color;
  o.transform.sizeDelta = size;
  o.transform.anchoredPosition = position;
  return o;
}

exports.start = function () {
  if (!E.EventSystem.current) new E.SceneObject('EventSystem').AddComponent(E.EventSystem.GetType());
  var canvasObject = new E.SceneObject('MotionCanvas');
  var canvas = canvasObject.AddComponent(E.Canvas.GetType());
  canvas.renderMode = E.RenderMode.ScreenSpaceOverlay;
  canvas.sortingOrder = 90;  // above the boot's loading view, below the voice button

  // On the left, clear of the demo panel in the middle, the tab bar above it and the pages on the right, and
  // narrow enough to leave the ground left of the demo panel free for taps that walk the player.
  var panel = element('motionPanel', canvasObject.transform, new E.Vector2(180, 100), new E.Vector2(-510, 0),
                      new E.Color(0.95, 0.75, 0.3, 1));
  panel.AddComponent(E.CanvasGroup.GetType()).alpha = 0;
  var fade = Tween.TweenAlpha.Begin(panel, 0.8, 1);
  fade.method = Tween.UITweener.Method.EaseOut;
  fade.onFinished = function () { Game.Log.log('面板已淡入'); };

  var button = element('pressButton', panel.transform, new E.Vector2(160, 60), new E.Vector2(0, 0),
                       new E.Color(0.3, 0.5, 0.9, 1));
  label(button, new E.Vector2(160, 60), '按下');
  button.AddComponent(Game.UIButtonScale.GetType());

  // Under the panel: screen (130, 270) on the 1280 × 720 screen.
  var grey = element('greyButton', canvasObject.transform, new E.Vector2(160, 50), new E.Vector2(-510, -90),
                     new E.Color(0.45, 0.45, 0.5, 1));
  label(grey, new E.Vector2(160, 50), '灰度');
  grey.AddComponent(Game.UIButtonScale.GetType());
  Game.UIClickListener.Get(grey).onClick = toggleGrey;
  var keyWasDown = false;
  new Game.Timer('motionKeys', 20, 0, function () {
    var down = E.Input.GetKey(E.KeyCode.G);
    if (down && !keyWasDown) toggleGrey();
    keyWasDown = down;
  });
};
