// Errors of the wrappers as scripts see them.
var t = require('./assert');

var parent = new VelmarEngine.SceneObject('parent');
var child = new VelmarEngine.SceneObject('child');
child.transform.SetParent(parent.transform);
// A plain script object where a class is expected reaches the host as null.
child.transform.SetParent({});
t.eq(child.transform.parent, null, 'SetParent({}) is SetParent(null)');
// The class of `this` is checked before the argument count.
var msg = t.throws(function () { VelmarEngine.Transform.prototype.SetParent.call(parent); }, 'throw');
t.ok(msg.indexOf('Unable to cast') >= 0, 'wrong this: ' + msg);
t.throws(function () { VelmarEngine.Transform.prototype.SetParent.call({}, null); }, 'throw', 'unbound this');
t.throws(function () { new VelmarEngine.SceneObject(1, 2, 3); }, '参数数量不匹配', 'constructor count');
t.throws(function () { Game.Timer('x', 1, 1, null); }, "without 'new'", 'a class called without new');
// Classes the host alone makes refuse `new`, even where their base has a constructor.
t.throws(function () { new VelmarEngine.Transform(); }, 'class Transform has no constructor', 'new Transform');
t.throws(function () { new VelmarEngine.UI.Text(); }, 'class Text has no constructor', 'new UI.Text');
t.throws(function () { new Game.Asset(); }, 'class Asset has no constructor', 'new Asset');
// The fixed message box without its template fails where the script can see it.
t.throws(function () { Game.FixedMessageBox.Show('x', function (yes) {}); }, 'ui/FixedMessageBox.prefab is not loaded',
         'a box without its template');
t.throws(function () { parent.SetActive('yes'); }, 'boolean required', 'a boolean parameter given a string');
t.eq(VelmarEngine.LogType.Warning, 2, 'enumerations are numbers');
VelmarEngine.LogType.Warning = 7;
t.eq(VelmarEngine.LogType.Warning, 2, 'and frozen');
t.done();
