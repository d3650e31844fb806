// CustomBehaviour: life-cycle callbacks set by scripts, and the designer lookups.
var t = require('./assert');
var CB = Game.CustomBehaviour;

var go = new VelmarEngine.SceneObject('cb');
go.SetActive(false);
var cb = go.AddComponent(CB.GetType());
t.ok(cb instanceof CB, 'AddComponent gives the script class');
t.ok(go.GetComponent(CB.GetType()) === cb, 'one script object for the component');

var seen = [];
function note(what) { return function () { seen.push(what); }; }
cb.onCreate = note('create');
cb.onActivated = note('on');
cb.onDeactivated = note('off');
cb.onFirstFrame = note('first');
cb.onTeardown = note('teardown');
t.ok(typeof cb.onCreate === 'object' && cb.onCreate !== null, 'a set callback reads back as a host delegate');
t.eq(cb.onContactBegin, null, 'an unset callback is null');

go.SetActive(true);
t.eq(seen.join(), 'create,on', 'activation runs Awake and OnEnable');

// Lookups without designer data give the defaults; the argument kind picks index or name.
t.eq(cb.GetString('title'), '', 'GetString of an unknown name');
t.eq(cb.GetNumber(0), 0, 'GetNumber past the end');
t.eq(cb.GetBool('x'), false, 'GetBool');
t.eq(cb.GetSceneObject(3), null, 'GetSceneObject');
var v = cb.GetVector3('pos');
t.ok(v.x === 0 && v.y === 0 && v.z === 0, 'GetVector3 gives the zero vector');
t.eq(cb.GetQuaternion('r').w, 1, 'GetQuaternion gives the identity');
var ro = cb.GetRectOffset('pad');
t.ok(ro.left === 0 && ro.bottom === 0, 'GetRectOffset gives a zero offset');
t.throws(function () { cb.GetNumber(true); }, '参数数量不匹配', 'neither an index nor a name');

// A null name is no pair's name, not the empty one.
var data = VelmarEngine.VelmarObject.Instantiate(VelmarEngine.Resources.Load('ui/DesignerData'));
var dcb = data.GetComponent(CB.GetType());
t.eq(dcb.GetString('title'), '标题', 'a designer string by name');
t.eq(dcb.GetString(''), "the empty name's", 'the empty name is a name');
t.eq(dcb.GetString(null), '', 'GetString(null) finds no pair');
t.eq(dcb.GetNumber(null), 0, 'GetNumber(null) finds no pair');
// A string parameter that cannot be null refuses it instead of reading "".
t.throws(function () { Game.MemValueRegister.GetString(null); }, 'a string was expected, not null', 'null key');
t.throws(function () { Game.MemValueRegister.RegString('k', undefined); }, 'a string was expected, not undefined',
         'undefined value');

t.after(60, function () {
  t.eq(seen.join(), 'create,on,first', 'Start before the first update');
  // A raising callback is reported; the host goes on with the next event.
  cb.onDeactivated = function () { seen.push('off!'); throw new Error('from a callback'); };
  go.SetActive(false);
  go.SetActive(true);
  VelmarEngine.VelmarObject.Destroy(go);
  t.after(60, function () {
    t.eq(seen.join(), 'create,on,first,off!,on,off!,teardown', 'disable, enable, destroy');
    t.eq(cb.onTeardown, null, 'callbacks are dropped with the component');
    t.done();
  });
});
