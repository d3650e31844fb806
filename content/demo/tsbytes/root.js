// The demo game's root module: what a real game's root script does first —
// greet, build its scene objects, start its timers, fetch more content through
// a request — each step a module of its own. "demo ready" is the line tools and
// tests wait for; it comes once everything above has happened. The demo then
// ends the application by itself after a second, so that a plain
// `morlune run` boots, shows it works and returns (status 0).
var greeting = require('./demo/greeting');
var objects = require('./demo/objects');
var timers = require('./demo/timers');
var panel = require('./demo/panel');

greeting.hello();
var world = objects.build();
timers.run(3, function () {
  panel.load(world, function (ok) {
    if (!ok) return;  // the panel module logged why
    Game.Log.log('demo ready');
    new Game.Timer('demoEnd', 1000, 1, function () { VelmarEngine.Application.Quit(0); });
  });
});
