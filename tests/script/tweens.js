// Tweens steered from a script: Begin, the finish callback with `current`, the enumerations, a path walk.
var t = require('./assert');
var V3 = VelmarEngine.Vector3;

t.eq(Tween.UITweener.Method.BounceOut, 5, 'Method');
t.eq(Tween.UITweener.Style.PingPong, 2, 'Style');
t.eq(Tween.Direction.Reverse, -1, 'Direction');
t.eq(Tween.Trigger.OnSelectFalse, 13, 'Trigger');
t.eq(Tween.EnableCondition.IgnoreDisabledState, 2, 'EnableCondition');
t.eq(Tween.DisableCondition.DisableAfterReverse, -1, 'DisableCondition');
var sliderObject = new VelmarEngine.SceneObject('slider');
sliderObject.AddComponent(VelmarEngine.UI.Image.GetType());
var slider = sliderObject.AddComponent(VelmarEngine.UI.Slider.GetType());
var slide = Tween.TweenSlider.Begin(sliderObject, 0, 0.9, 0.25);
t.near(slider.value, 0.25, 1e-6, 'TweenSlider of duration 0 ends at once');

var go = new VelmarEngine.SceneObject('panel');
var scale = Tween.TweenScale.Begin(go, 0.2, new V3(2, 2, 2));
t.ok(scale !== null, 'Begin returns the tween');
t.eq(scale.style, Tween.UITweener.Style.Once, 'Begin makes it Once');
t.near(scale.amountPerDelta, 5, 1e-4, 'amountPerDelta');
var finishedWith = null;
scale.onFinished = function () { finishedWith = Tween.UITweener.current; };

var unit = new VelmarEngine.SceneObject('unit');
var approached = -1;
var walk = Tween.TweenPath.Begin(unit, null, 0.1, [new V3(1, 0, 0), new V3(1, 0, 2)], 0, 0, 0.5);
walk.onApproach = function (r) { approached = r; };
t.eq(Game.ArrayHelper.GetArrayLength(walk.wholePath), 2, 'wholePath');
var walked = false;
walk.onFinished = function () { walked = true; };

var instant = Tween.TweenPosition.Begin(go, 0, new V3(3, 4, 5), true);
t.eq(instant.enabled, false, 'a duration of 0 ends at once');
t.eq(go.transform.position.x, 3, 'and applies the end');

t.after(500, function () {
  t.ok(finishedWith === scale, 'current is the finishing tween');
  t.eq(Tween.UITweener.current, null, 'and null again after');
  t.near(go.transform.localScale.x, 2, 1e-5, 'scaled');
  t.ok(walked, 'the path was walked');
  t.ok(approached > 0 && approached <= 0.5, 'approach reported: ' + approached);
  t.near(unit.transform.position.z, 2, 1e-5, 'at the last waypoint');
  t.done();
});
