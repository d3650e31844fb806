// A small UI built from script, clicked by the replayed input file ui_click.input.jsonl: the callbacks of a
// UIClickListener and of a Button run in the order of the clicks, and the listener publishes the event and
// its object before its callback runs.
var t = require('./assert');
var E = VelmarEngine, UI = VelmarEngine.UI, Game_ = Game;

new E.SceneObject('EventSystem').AddComponent(E.EventSystem.GetType());
var canvasObject = new E.SceneObject('canvas');
var canvas = canvasObject.AddComponent(E.Canvas.GetType());
canvas.renderMode = E.RenderMode.ScreenSpaceOverlay;
t.ok(canvasObject.transform instanceof E.RectFrame, 'a canvas makes its transform a RectFrame');

/// A 100 x 100 image under the canvas, centred `x` pixels right of the screen centre.
function element(name, x) {
  var o = new E.SceneObject(name);
  o.transform.SetParent(canvasObject.transform, false);
  var image = o.AddComponent(UI.Image.GetType());
  image.color = new E.Color(1, 0.5, 0.5, 1);
  var frame = o.transform;
  frame.sizeDelta = new E.Vector2(100, 100);
  frame.anchoredPosition = new E.Vector2(x, 0);
  return o;
}

var a = element('a', -200);
var b = element('b', 200);
t.eq(a.transform.rect.width, 100, 'rect width');

var calls = [];
var listener = Game_.UIClickListener.Get(a);
t.ok(listener === Game_.UIClickListener.Get(a), 'Get finds the listener it added');
t.ok(Game_.UIClickListener.Get(null) === null, 'Get(null) is null');
t.ok(Game_.UIClickListener.eventData === null, 'no event yet');
listener.onClick = function () {
  var e = Game_.UIClickListener.eventData;
  t.ok(Game_.UIClickListener.target === a, 'target is the listener\'s object');
  calls.push('a:' + e.pointerId + '@' + e.position.x + ',' + e.position.y);
  t.ok(!e.dragging && e.eligibleForClick, 'a click is no drag');
};

var button = b.AddComponent(UI.Button.GetType());
button.onClick = function () { calls.push('wrong listener'); };
// Assigning again replaces the event: only the last function listens.
button.onClick = function () { calls.push('b'); };
t.ok(button.onClick === null, 'an event reads back as null');
t.ok(button.interactable, 'a button is interactable');

// A label: Text settings as scripts set them.
var label = element('label', 0).AddComponent(UI.Text.GetType());
label.text = '确定';
label.fontSize = 24;
label.alignment = UI.TextAnchor.MiddleCenter;
label.supportRichText = false;
t.eq(label.text, '确定', 'text');
t.eq(label.fontSize, 24, 'fontSize');
t.eq(label.alignment, 4, 'alignment');
t.ok(!label.supportRichText, 'supportRichText');
t.ok(label.raycastTarget, 'a graphic catches the pointer by default');

t.eq(E.Screen.width, 1280, 'Screen.width');
t.eq(E.Screen.height, 720, 'Screen.height');

// Raw input while the first finger is down, and while the mouse button is held.
new Game_.Timer('finger', 250, 1, function () {
  t.eq(E.Input.touchCount, 1, 'touchCount while a finger is down');
  var touch = E.Input.GetTouch(0);
  t.eq(touch.fingerId, 0, 'fingerId');
  t.eq(touch.position.x, 440, 'touch position');
});
new Game_.Timer('mouse', 860, 1, function () {
  t.ok(E.Input.GetMouseButton(0), 'mouse button held');
  t.eq(E.Input.mousePosition.x, 470, 'mouse position');
});

// Checked once every event of the input file has been played.
new Game_.Timer('check', 1500, 1, function () {
  t.eq(calls.join(' '), 'a:0@440,360 b a:-1@470,380', 'clicks in order');
  // The drag outside a still published its release, without a click.
  var e = Game_.UIClickListener.eventData;
  t.ok(e !== null, 'eventData after the drag');
  t.eq(e.position.x, 700, 'release point x');
  t.eq(e.pressPosition.x, 440, 'press point x');
  t.ok(Game_.UIClickListener.target === a, 'target after the drag');
  t.done();
});
