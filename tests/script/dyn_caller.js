// DynCaller: host methods called by name, generic ones with one type argument.
var t = require('./assert');
var DC = Game.DynCaller;

var go = new VelmarEngine.SceneObject('dyn');
DC.Invoke(null, go, 'SetActive', null, [false]);
t.eq(go.activeSelf, false, 'SetActive by name');
DC.Invoke(VelmarEngine.SceneObject.GetType(), go, 'SetActive', null, [true]);
t.eq(go.activeSelf, true, 'with the class given');

var cbType = Game.CustomBehaviour.GetType();
t.eq(DC.Invoke(null, go, 'GetComponent', cbType, []), null, 'generic GetComponent before');
var cb = DC.Invoke(null, go, 'AddComponent', cbType, []);
t.ok(cb instanceof Game.CustomBehaviour, 'generic AddComponent');
t.ok(DC.Invoke(null, go, 'GetComponent', cbType, []) === cb, 'generic GetComponent after');
t.eq(DC.Invoke(null, go, 'ToString', null, []), 'dyn (SceneObject)', 'a method found on a base class');

t.throws(function () { DC.Invoke(null, go, 'NoSuchMethod', null, []); }, 'throw', 'no such method');
t.throws(function () { DC.Invoke(null, go, 'GetComponent', null, []); }, 'throw', 'generic needs a type argument');
t.throws(function () { DC.Invoke(null, go, 'SetActive', null, []); }, 'Parameter count mismatch', 'argument count');
t.throws(function () { DC.JavaInvoke(null, go, 'CallStatic', null, 'm', []); }, 'throw', 'no Java object here');
t.throws(function () { DC.Invoke(null, go, 'SetActive', null); }, '参数数量不匹配', 'Invoke takes five arguments');
// The platform Java object's generic call methods, by their names.
var JO = VelmarEngine.JavaObject, sdkClass = new VelmarEngine.JavaClass('com.kw.gamesdk.GameSDK');
var sdk = DC.JavaInvoke(null, sdkClass, 'CallStatic', JO.GetType(), 'getInstance', []);
t.ok(sdk instanceof JO, 'CallStatic with a result type: ' + sdk);
var field = DC.JavaInvoke(null, sdkClass, 'GetStatic', JO.GetType(), 'instance', []);
t.ok(field instanceof JO, 'GetStatic');
t.eq(DC.JavaInvoke(null, sdk, 'Call', null, 'login', ['player']), null, 'Call without a result');
t.throws(function () { DC.JavaInvoke(null, sdkClass, 'GetStatic', null, 'instance', []); }, 'throw',
         'a field is read with its type');
t.throws(function () { DC.JavaInvoke(null, sdkClass, 'CallStatic', null, 'noSuchMethod', []); }, 'NoSuchMethodError',
         'a missing Java method');
t.done();
