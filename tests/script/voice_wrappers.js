// The voice classes as scripts see them, without a voice server: the engine's
// single instance, its voice folder and authority buffer, and completion
// wrappers that report once even when the script keeps no reference to them.
var t = require('./assert');
var E = Game.IKeloVoiceEngine.GetEngine();

t.ok(E === Game.IKeloVoiceEngine.GetEngine(), 'one engine');
t.ok(E instanceof Game.KeloVoiceEngine && E instanceof Game.IKeloVoiceEngine, 'the engine is a KeloVoiceEngine');
t.eq(typeof Game.IKeloContext, 'function', 'the SDK context is a registered class');
t.eq(typeof E.add_OnJoinChannelSuccess, 'undefined', 'event subscriptions stay invisible');
t.eq(typeof E.StringToInt, 'undefined', 'StringToInt stays invisible');

var path = E.GetVoicePath();
t.eq(path.slice(-7), '/voice/', 'the voice folder: ' + path);
E.ClearVoiceFolder();  // missing: nothing happens
t.eq(E.IsInRoom(), false, 'not in a room');
t.eq(E.IsMicOpen(), false, 'microphone closed');
t.ok(E.GetSDKVersion().length > 0, 'an SDK version');
var buffer = E.GetAuthBuffer('1400000001', '12345', '42', 7, 255, '0123456789abcdef');
var n = Game.ArrayHelper.GetArrayLength(buffer);
t.eq(n, 1 + 20 + 2 + 2 + 32, 'an authority buffer of ' + n + ' bytes');
t.eq(Game.ArrayHelper.GetArrayValue(buffer, 0), 1, 'its version byte');

var played = [], converted = [];
(function () {
  new Game.AudioPlayDelegateImpl().start(path + 'missing.silk', function (code, file) { played.push([code, file]); });
  new Game.ConvertTextDelegateImpl().start('0123', function (code, id, text) { converted.push([code, id, text]); });
})();
t.gc();  // nothing of the script holds the wrappers now

t.after(100, function () {
  t.eq(played.length, 1, 'one play completion');
  t.eq(played[0][0], 1007, 'a missing file cannot play');
  t.eq(played[0][1], path + 'missing.silk', 'the completion names the file');
  t.eq(converted.length, 1, 'one speech-to-text completion');
  t.eq(converted[0][0], 1005, 'no access token without SetAppInfo');
  t.eq(converted[0][1], '0123', 'the file ID comes back');
  var w = new Game.AudioPlayDelegateImpl();
  var calls = 0;
  w.start(path + 'missing.silk', function () { calls++; });
  w.reset();
  t.after(100, function () {
    t.eq(calls, 0, 'a reset wrapper reports nothing');
    t.done();
  });
});
