// A repeating host timer driven by a script callback; `done` runs after the last tick.
exports.run = function (ticks, done) {
  var count = 0;
  new Game.Timer('demoTick', 100, ticks, function () {
    count++;
    Game.Log.log('计时器 ' + count + '/' + ticks);
    if (count === ticks) done();
  });
};
