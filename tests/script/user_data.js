// UserData: values stored on a scene object under string keys.
var t = require('./assert');
var UD = Game.UserData;
var udType = VelmarEngine.Type.GetType('Game.UserData');

var go = new VelmarEngine.SceneObject('holder');
t.eq(UD.get(go), null, 'nothing stored yet');
t.eq(go.GetComponent(udType), null, 'get adds no component');

UD.set(go, 'n', 2.7);
t.eq(UD.get(go, 'n'), 2, 'numbers are cut toward zero');
UD.set(go, 'n', 0);
t.eq(UD.get(go, 'n'), 2, 'setting 0 leaves a number in place');
t.ok(go.GetComponent(udType) !== null, 'set adds the component');
UD.set(go, 'text');
t.eq(UD.get(go), 'text', 'the default key');
t.eq(UD.get(go, 'default'), 'text', 'is "default"');
t.eq(UD.get(go, 'missing'), null, 'an unknown key');

t.eq(t.throws(function () { UD.get(null); }), 'sceneobject is null', 'get without an object');
t.eq(t.throws(function () { UD.set({}, 'k', 1); }), 'sceneobject is null', 'set on a plain object');

// A stored function stays alive until its key changes, is set to 0, or the object goes.
var finalized = { a: 0, b: 0, c: 0 };
function stored(name) {
  var f = function () { return name; };
  Duktape.fin(f, function () { finalized[name]++; });
  return f;
}
UD.set(go, 'fa', stored('a'));
UD.set(go, 'fb', stored('b'));
var other = new VelmarEngine.SceneObject('other');
UD.set(other, 'fc', stored('c'));
t.gc();
t.eq(UD.get(go, 'fa')(), 'a', 'the function is the one stored');
t.eq(finalized.a + finalized.b + finalized.c, 0, 'stored functions stay alive');

UD.set(go, 'fa', 'replaced');
UD.set(go, 'fb', 0);
VelmarEngine.VelmarObject.Destroy(other);
t.after(100, function () {
  t.gc();
  t.eq(finalized.a, 1, 'released when the key was set again');
  t.eq(finalized.b, 1, 'released when the key was set to 0');
  t.eq(finalized.c, 1, 'released when the scene object was destroyed');
  t.eq(t.throws(function () { UD.get(other); }), 'sceneobject is null', 'a destroyed object');
  t.done();
});
