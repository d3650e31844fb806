// The debug console's unlock flow, driven by console_unlock.input.jsonl through `morlune exec --console`
// with the settings consolePassword=0123456789 and consoleGesture=3,2,4: a wrong finger count restarts the
// gesture; the right gesture shows the password panel; a tap on its background closes it only after 5 s; a
// wrong password hides the panel and the gesture must be repeated; the right one shows the show button,
// which opens the window; the memory dump button writes the binding table's dump into the log tab; the
// profiler tab shows the sections that the timers and the script recorded while the window was open.
var t = require('assert');
var E = VelmarEngine, UI = VelmarEngine.UI;

new E.SceneObject('EventSystem').AddComponent(E.EventSystem.GetType());
// Objects for the dump to count.
var kept = [new E.SceneObject('dumpedA'), new E.SceneObject('dumpedB')];

/// The console's object at `path` (hidden ones too: a search by path from the root finds only active ones).
function element(path) {
  var t_ = E.SceneObject.Find('/outputPanel').transform.Find(path);
  t.ok(t_ !== null, path + ' exists');
  return t_ === null ? null : t_.sceneObject;
}
function shown(path) {
  var o = element(path);
  return o !== null && o.activeSelf;
}
function state(what, panel, showButton, frame) {
  t.eq(shown('pswpanel'), panel, what + ': password panel');
  t.eq(shown('btnShow'), showButton, what + ': show button');
  t.eq(shown('frame'), frame, what + ': window');
}

state('at the start', false, false, false);
t.after(2600, function () { state('after 3, 1, 4', false, false, false); });
t.after(4900, function () { state('after 3, 2, 4', true, false, false); });
t.after(5900, function () { state('a background tap within 5 s', true, false, false); });
t.after(7200, function () {
  state('after a wrong password', false, false, false);
  var field = element('pswpanel/box/psw').GetComponent(UI.InputField.GetType());
  t.eq(field.text, '', 'the field is emptied after each try');
});
t.after(9600, function () { state('the gesture again', true, false, false); });
t.after(15400, function () { state('a background tap after 5 s', false, false, false); });
t.after(17900, function () { state('the gesture once more', true, false, false); });
t.after(19100, function () { state('after the right password', false, true, false); });
t.after(19700, function () { state('after the show button', false, true, true); });
t.after(20300, function () {
  var text = element('frame/logView/logPanel/text').GetComponent(UI.Text.GetType()).text;
  t.ok(text.indexOf('count:') >= 0 && text.indexOf('cache object') >= 0, 'the dump is in the log tab');
  t.ok(text.indexOf('SceneObject:') >= 0, 'the dump counts the bound scene objects');
  t.ok(text.indexOf('0123456789') < 0 && text.indexOf('wrongpass!') < 0, 'no password in the log');
  t.ok(kept.length === 2, 'objects kept');
});
t.after(20200, function () {
  // Inside a timer's callback: the script's section nests under the timer's.
  var p = Game.Profiler.Ins;
  t.ok(p === Game.Profiler.Ins, 'one profiler');
  p.Push('script.section');
  p.Pop();
  t.ok(p.Dump === undefined && p.Reset === undefined && p.SetLevel === undefined, 'the console\'s members stay hidden');
  t.throws(function () { return new Game.Profiler(); }, '', 'no script constructor');
});
t.after(21000, function () {
  var text = element('frame/profilerView/profilerPanel/text').GetComponent(UI.Text.GetType()).text;
  t.ok(shown('frame/profilerView') && !shown('frame/logView'), 'the profiler tab is shown');
  t.ok(/\[test\.after\] cnt:\d+/.test(text), 'the timers\' sections: ' + text);
  t.ok(text.indexOf('. [script.section] cnt:1,') >= 0, 'the script\'s section inside the timer\'s: ' + text);
  t.done();
});
