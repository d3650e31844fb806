// The demo's motion: a panel that fades in with a tween, and a button that shrinks while pressed and
// springs back on release (a quick tap still shows most of the press).
var E = VelmarEngine, UI = VelmarEngine.UI;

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

  // On the left, clear of the demo panel in the middle, the tab bar above it and the pages on the right.
  var panel = element('motionPanel', canvasObject.transform, new E.Vector2(300, 100), new E.Vector2(-470, 0),
                      new E.Color(0.95, 0.75, 0.3, 1));
  panel.AddComponent(E.CanvasGroup.GetType()).alpha = 0;
  var fade = Tween.TweenAlpha.Begin(panel, 0.8, 1);
  fade.method = Tween.UITweener.Method.EaseOut;
  fade.onFinished = function () { Game.Log.log('面板已淡入'); };

  var button = element('pressButton', panel.transform, new E.Vector2(160, 60), new E.Vector2(0, 0),
                       new E.Color(0.3, 0.5, 0.9, 1));
  var label = new E.SceneObject('label');
  label.transform.SetParent(button.transform, false);
  label.transform.sizeDelta = new E.Vector2(160, 60);
  var text = label.AddComponent(UI.Text.GetType());
  text.text = '按下';
  text.fontSize = 28;
  text.alignment = UI.TextAnchor.MiddleCenter;
  text.raycastTarget = false;
  button.AddComponent(Game.UIButtonScale.GetType());
};
