// A script object that the VM finalizes leaves the binding table; the host object
// it stood for then reaches the scripts as a new script object.
var t = require('./assert');

var go = new VelmarEngine.SceneObject('kept');
var tr = go.transform;
tr.mark = 'first';
t.eq(go.transform.mark, 'first', 'while held, the same script object comes back');
tr = null;
t.gc();
t.eq(go.transform.mark, undefined, 'after finalization a new script object');
t.ok(go.transform === go.transform, 'and that one is kept again');

// Many short-lived objects: the table does not keep them.
for (var i = 0; i < 200; i++) {
  var o = new VelmarEngine.SceneObject('tmp' + i);
  o.transform.position = new VelmarEngine.Vector3(i, 0, 0);
  VelmarEngine.VelmarObject.DestroyImmediate(o);
}
o = null;
t.gc();

// A destroyed object that a script still holds keeps its script object.
var doomed = new VelmarEngine.SceneObject('doomed');
var doomedTr = doomed.transform;
VelmarEngine.VelmarObject.DestroyImmediate(doomed);
t.ok(VelmarEngine.VelmarObject.IsNull(doomed), 'destroyed compares to null');
t.ok(__is_cs_object(doomedTr), 'still bound while held');

t.done();
