// The touch listeners, the joystick, world taps and trigger overlaps as scripts use them, driven by the
// replayed ui_listeners.input.jsonl: a joystick drag, a long press with repeats, a tap on a 3D box through
// the main camera, and a box moving through a trigger.
var t = require('./assert');
var E = VelmarEngine, UI = VelmarEngine.UI, G = Game;

new E.SceneObject('EventSystem').AddComponent(E.EventSystem.GetType());
var canvasObject = new E.SceneObject('canvas');
canvasObject.AddComponent(E.Canvas.GetType()).renderMode = E.RenderMode.ScreenSpaceOverlay;

function element(name, parent, x, size) {
  var o = new E.SceneObject(name);
  o.transform.SetParent(parent.transform, false);
  o.AddComponent(UI.Image.GetType());
  o.transform.sizeDelta = new E.Vector2(size, size);
  o.transform.anchoredPosition = new E.Vector2(x, 0);
  return o;
}

var calls = [];

// Joystick: the pad is centred at screen (240, 360).
var pad = element('pad', canvasObject, -400, 300);
var knob = element('knob', pad, 0, 40);
var stick = pad.AddComponent(G.JoystickListener.GetType());
stick.distance = 50;
stick.arrow = knob.transform;
t.eq(stick.distance, 50, 'distance');
stick.onJoystickUpdate = function (v) { calls.push('dir ' + v.x.toFixed(2) + ',' + v.y.toFixed(2)); };
stick.onJoystickEnd = function () { calls.push('end ' + knob.transform.anchoredPosition.x); };
t.ok(stick.OnPointerDown !== undefined, 'the joystick handlers are script-visible');

// Long press: centred at screen (1040, 360).
var hold = element('hold', canvasObject, 400, 100);
var touch = G.UITouchListener.Get(hold);
t.ok(touch === G.UITouchListener.Get(hold), 'Get finds the touch listener');
t.eq(touch.touchingBeginDelta, 0.5, 'touchingBeginDelta default');
touch.touchingDelta = 0.2;
touch.onTouchBegin = function () { calls.push('begin ' + touch.pressed); };
touch.onTouching = function () { calls.push('touching'); };
touch.onTouchEnd = function () { calls.push('release'); };
t.ok(touch.OnPointerDown === undefined, 'pointer handlers stay hidden');
var down = G.UIPointerDownListener.Get(hold);
down.onClick = function () {
  t.ok(G.UIPointerDownListener.target === hold, 'down target');
  calls.push('down');
};

// A radar chart.
var radar = new E.SceneObject('radar');
radar.transform.SetParent(canvasObject.transform, false);
var polygon = radar.AddComponent(G.UIPolygon.GetType());
polygon.raycastTarget = false;  // it lies over the 3D box
polygon.SetPercent(2, 1.7);
t.eq(polygon.GetPercent(2), 1, 'SetPercent clamps');
t.eq(polygon.GetPercent(7), 0, 'GetPercent out of range');

// The world: a camera at the origin looking along +z, a box ahead of it.
var cam = new E.SceneObject('camera');
cam.tag = 'MainCamera';
cam.AddComponent(E.Camera.GetType());
var box = new E.SceneObject('box');
box.transform.position = new E.Vector3(0, 0, 10);
var boxCollider = box.AddComponent(E.BoxCollider.GetType());
boxCollider.size = new E.Vector3(2, 2, 2);
t.eq(boxCollider.size.x, 2, 'box size');
var world = new E.SceneObject('world').AddComponent(G.InputListener.GetType());
world.onClick = function (o, x, y, z) { calls.push('tap ' + o.name + ' ' + z); };
world.onUIClick = function () { calls.push('ui'); };
world.onGuesture = function (dx, dy) { calls.push('swipe ' + dx + ',' + dy); };

// A trigger and a visitor that the timers move through it.
var gate = new E.SceneObject('gate');
gate.transform.position = new E.Vector3(100, 0, 0);
gate.AddComponent(E.BoxCollider.GetType()).isTrigger = true;
var gateScript = gate.AddComponent(G.CustomBehaviour.GetType());
gateScript.onOverlapBegin = function (other) { calls.push('enter ' + other.sceneObject.name); };
gateScript.onOverlapEnd = function (other) { calls.push('leave ' + other.sceneObject.name); };
var stays = 0;
gateScript.onOverlapStay = function () { ++stays; };
var visitor = new E.SceneObject('visitor');
visitor.AddComponent(E.BoxCollider.GetType());
new G.Timer('in', 3000, 1, function () { visitor.transform.position = new E.Vector3(100, 0, 0); });
new G.Timer('out', 3200, 1, function () { visitor.transform.position = new E.Vector3(0, 50, 0); });

new G.Timer('check', 3600, 1, function () {
  t.eq(calls.join(' | '),
       // The event system delivers a press before the world listener's update of that frame sees it.
       'dir 1.00,0.00 | ui | dir 0.00,1.00 | end 0 | begin true | down | ui | touching | touching | touching | ' +
       'release | tap box 9 | swipe -1,0 | enter visitor | leave visitor',
       'the calls in order');
  t.ok(stays >= 5, 'the overlap stayed for the steps in between: ' + stays);
  t.ok(!touch.pressed, 'released');
  t.done();
});
