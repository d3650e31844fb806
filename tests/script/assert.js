// Tiny assertion helpers for script-level tests: a failure logs and quits with 1.
var failures = 0;

function fail(msg) {
  failures++;
  Game.Log.logError('ASSERT FAILED: ' + msg);
}

exports.eq = function (actual, expected, what) {
  if (actual !== expected) fail((what || 'value') + ': expected ' + expected + ', got ' + actual);
};
exports.ok = function (cond, what) {
  if (!cond) fail(what || 'condition');
};
exports.near = function (actual, expected, eps, what) {
  if (Math.abs(actual - expected) > (eps || 1e-4)) fail((what || 'value') + ': expected ~' + expected + ', got ' + actual);
};
exports.throws = function (fn, part, what) {
  try {
    fn();
  } catch (e) {
    var text = String(e && e.message !== undefined ? e.message : e);
    if (part && text.indexOf(part) < 0) fail((what || 'error') + ': expected "' + part + '" in "' + text + '"');
    return text;
  }
  fail((what || 'call') + ': expected an error');
  return null;
};
/// Ends the run: exit status 0 when nothing failed.
exports.done = function () {
  VelmarEngine.Application.Quit(failures === 0 ? 0 : 1);
};
/// Runs fn once `ms` milliseconds of clock time have passed (a one-shot host timer).
exports.after = function (ms, fn) {
  new Game.Timer('test.after', ms, 1, function () {
    try {
      fn();
    } catch (e) {
      fail('uncaught in a later step: ' + e);
      exports.done();
    }
  });
};
/// Full garbage collection, finalizers included.
exports.gc = function () {
  Duktape.gc();
  Duktape.gc();
};
