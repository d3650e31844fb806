// Tools from a script: readers write into the box passed, both writer forms, paths, Md5, version.
var t = require('./assert');
var V3 = VelmarEngine.Vector3;

t.eq(Game.Tools.version, 7, 'version');
t.eq(Game.Tools.Md5(''), 'd41d8cd98f00b204e9800998ecf8427e', 'Md5 of the empty string');
var root = new VelmarEngine.SceneObject('root');
var child = new VelmarEngine.SceneObject('child');
Game.Tools.SetSceneObjectParent(root, child, false);
Game.Tools.SetSceneObjectLocalPosition(child, 1, 2, 3);
var out = new V3(0, 0, 0);
Game.Tools.GetSceneObjectLocalPosition(child, out);
t.eq(out.y, 2, 'the reader filled the box');
Game.Tools.SetLocalPosition(child.transform, new V3(4, 5, 6));
Game.Tools.GetLocalPosition(child.transform, out);
t.eq(out.z, 6, 'the vector form writes too');
t.ok(Game.Tools.GetChild(root, 'child') === child, 'GetChild by name');
t.eq(Game.Tools.GetChild(root, 'nobody'), null, 'null for a stranger');
t.ok(Game.Tools.TotalMemorySize > 0, 'TotalMemorySize');
t.throws(function () { Game.Tools.GetVector3GroupItem([new V3(1, 1, 1)], 3, out); }, 'throw', 'index checked');
var ui = new VelmarEngine.SceneObject('ui');
ui.AddComponent(VelmarEngine.UI.Image.GetType());
// The mask and the raycasters are no script classes: scripts hold them as plain objects.
t.ok(Game.Tools.Add2DRectMask(ui) !== null, 'Add2DRectMask gives the mask');
t.ok(Game.Tools.GetGraphicRaycaster(ui) === null, 'no raycaster yet');
t.ok(Game.Tools.AddGraphicRaycaster(ui) !== null, 'AddGraphicRaycaster');
t.ok(Game.Tools.GetGraphicRaycaster(ui) !== null, 'found once added');
t.ok(Game.Tools.AddUIRaycaster(ui) !== null, 'AddUIRaycaster');
t.throws(function () { Game.Tools.Add2DRectMask(root); }, 'RectFrame', 'a plain object has no rectangle');
var bounds = new VelmarEngine.Bounds(new V3(0, 0, 0), new V3(0, 0, 0));
var sprite = new VelmarEngine.SceneObject('sprite');
sprite.transform.position = new V3(3, 0, 0);
Game.Tools.GetRenderBounds(sprite.AddComponent(VelmarEngine.SpriteRenderer.GetType()), bounds);
t.eq(bounds.center.x, 3, 'bounds of nothing sit at the object');
t.done();
