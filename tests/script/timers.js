// Timers driven by script callbacks: a callback stays alive after the script
// dropped every reference to it; a callback that raises does not stop the timer.
var t = require('./assert');

var fired = 0, intervals = 0, raised = 0, lastName = null;
(function () {
  var tm = new Game.Timer('repeat', 40, 3, function (timer) {
    fired++;
    lastName = timer.Name;
  });
  tm.SetIntervalCall(10, function () { intervals++; });
  new Game.Timer('raises', 30, 2, function () {
    raised++;
    throw new Error('callback failure');
  });
})();
t.gc();  // nothing of the script refers to the callbacks now

t.after(400, function () {
  t.eq(fired, 3, 'the dropped callback ran its three times');
  t.eq(lastName, 'repeat', 'the timer arrives as its script object');
  t.ok(intervals >= 3, 'the interval callback ran too: ' + intervals);
  t.eq(raised, 2, 'a raising callback is called again');
  var stopped = 0;
  var s = new Game.Timer('stopped', 20, 0, function () { stopped++; });
  s.Stop();
  t.ok(s.Dead, 'Stop ends the timer');
  t.after(100, function () {
    t.eq(stopped, 0, 'a stopped timer does not fire');
    t.done();
  });
});
