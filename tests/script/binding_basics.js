// Bound objects, boxes, overloads and their errors, out parameters.
var t = require('./assert');

// One script object per host object.
var go = new VelmarEngine.SceneObject('hero');
t.eq(go.name, 'hero', 'name');
var tr1 = go.transform, tr2 = go.transform;
t.ok(tr1 === tr2, 'the same transform twice is the same script object');
t.ok(__is_cs_object(go), '__is_cs_object of a bound object');
t.ok(!__is_cs_object({}), '__is_cs_object of a plain object');

// Value boxes: a new box per read; writes to a box stay in it.
var p = new VelmarEngine.Vector3(1, 2, 3);
t.eq(p.y, 2, 'vector field');
go.transform.position = p;
var a = go.transform.position, b = go.transform.position;
t.ok(a !== b, 'each read of a vector property is a new box');
a.x = 100;
t.eq(b.x, 1, 'changing one box leaves another alone');
t.eq(go.transform.position.x, 1, 'nor the host value');

// Overloads by count, then by kind.
var child = new VelmarEngine.SceneObject('child');
child.transform.SetParent(go.transform);
t.eq(go.transform.childCount, 1, 'SetParent with one argument');
child.transform.SetParent(null, false);
t.eq(go.transform.childCount, 0, 'SetParent with two');
t.throws(function () { go.transform.SetParent(); }, '参数数量不匹配', 'no overload takes 0 arguments');
t.eq(VelmarEngine.Quaternion.Euler(0, 90, 0).eulerAngles.y > 89.9, true, 'Euler(x,y,z)');
t.eq(VelmarEngine.Quaternion.Euler(new VelmarEngine.Vector3(0, 90, 0)).eulerAngles.y > 89.9, true, 'Euler(v)');

// Host failures reach the script as "throw" + the failure's text.
t.throws(function () { go.transform.GetChild(5); }, 'throw', 'out of range child');
var msg = t.throws(function () { VelmarEngine.Transform.prototype.GetChild.call(go, 0); }, 'throw', 'wrong this');
t.ok(msg && msg.indexOf('Unable to cast') >= 0, 'wrong this names the cast: ' + msg);

// Out parameters: the result array carries the angle, the axis box is filled in.
var q = VelmarEngine.Quaternion.AngleAxis(90, new VelmarEngine.Vector3(0, 0, 1));
var axis = new VelmarEngine.Vector3(0, 0, 0);
var res = q.ToAngleAxis(0, axis);
t.near(res[0], 90, 1e-3, 'angle comes back in the array');
t.near(axis.z, 1, 1e-4, 'axis written into the passed box');

// Static properties and the type object.
t.ok(VelmarEngine.Time.frameCount >= 0, 'Time.frameCount');
var ty = VelmarEngine.SceneObject.GetType();
t.eq(ty.Name, 'SceneObject', 'GetType');
t.eq(ty.FullName, 'VelmarEngine.SceneObject', 'type path');

// Formatting built-in.
t.eq(__format('{0}-{1,4}|{2:X2}', 'a', 'b', 255), 'a-   b|FF', '__format');
t.eq(__format('{0} {{x}}'), '{0} {{x}}', '__format with one argument leaves it as it is');
t.eq(__format('{0}', function () {}), '<ts:fuction>', 'function argument');

VelmarEngine.VelmarObject.Destroy(go);
t.done();
