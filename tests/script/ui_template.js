// A UI view loaded by name from the application's templates (resources/ui/ClickView.json, given to
// `morlune exec --resources`) and clicked by the replayed input file ui_template.input.jsonl: the view's
// ElementsMapper gives its buttons, and their UIClickListener callbacks run in the order of the clicks.
var t = require('./assert');
var E = VelmarEngine, UI = VelmarEngine.UI, G = Game;

new E.SceneObject('EventSystem').AddComponent(E.EventSystem.GetType());

t.ok(E.Resources.Load('ui/Missing') === null, 'a name with no template loads null');
t.throws(function () { E.VelmarObject.Instantiate(null); }, 'null', 'instantiating null');
var template = E.Resources.Load('ui/ClickView');
t.ok(template !== null && __is_cs_object(template), 'the template loads, as a host object');

var view = E.VelmarObject.Instantiate(template);
t.ok(view instanceof E.SceneObject, 'a template instantiates into a scene object');
t.eq(view.name, 'ClickView(Clone)', 'the view is named like its root');
t.ok(view.transform instanceof E.RectFrame, 'the view has a RectFrame');

var mapper = view.GetComponent(G.ElementsMapper.GetType());
t.ok(mapper !== null, 'the view has its ElementsMapper');
t.eq(mapper.panelCount, 1, 'panelCount');
t.eq(mapper.GetPanel(0).name, 'panel', 'GetPanel');
var label = mapper.GetElement(UI.Text.GetType(), 'text');
t.eq(label.text, '确定要退出吗？', 'the label is the template\'s');
t.eq(label.alignment, UI.TextAnchor.MiddleCenter, 'alignment by name in the template');
t.ok(!label.raycastTarget, 'raycastTarget');
var confirm = mapper.GetElement('btnConfirm');
var cancel = mapper.GetElement('btnCancel');
t.eq(confirm.transform.rect.width, 200, 'the button\'s width');

// The confirm button's lower-left corner is at (390, 240) on the screen: a by-reference method returns
// its result in an array and fills the vector box it was given.
var local = new E.Vector2(0, 0);
var inside = E.RectFrameUtility.ScreenPointToLocalPointInRectangle(confirm.transform, new E.Vector2(490, 280), null, local);
t.ok(Array.isArray(inside) && inside.length === 1 && inside[0] === true, 'the call returns [true]');
t.eq(local.x, 100, 'local x');
t.eq(local.y, 40, 'local y');

// A copy of a live element: under the same panel, moved up; its listener comes along, its callback not.
var extra = E.VelmarObject.Instantiate(confirm, confirm.transform.parent, false);
t.eq(extra.name, 'btnConfirm(Clone)', 'the copy\'s name');
extra.transform.anchoredPosition = new E.Vector2(50, 150);
var extraListener = G.UIClickListener.Get(extra);
t.ok(extraListener !== G.UIClickListener.Get(confirm), 'the copy has its own listener');
t.ok(extraListener.onClick === null, 'a copied listener has no callback');

var calls = [];
function listen(element, name) {
  G.UIClickListener.Get(element).onClick = function () {
    t.ok(G.UIClickListener.target === element, 'target is ' + name);
    calls.push(name + '@' + G.UIClickListener.eventData.position.x);
  };
}
listen(confirm, 'confirm');
listen(cancel, 'cancel');
listen(extra, 'extra');

// Checked once every event of the input file has been played.
new G.Timer('check', 1500, 1, function () {
  t.eq(calls.join(' '), 'confirm@490 cancel@790 extra@490 confirm@500', 'clicks in order');
  t.done();
});
