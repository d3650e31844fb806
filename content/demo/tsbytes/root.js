// The demo game's root module: what a real game's root script does first —
// greet, build its scene objects, start its timers, fetch more content through
// a request — each step a module of its own. "demo ready" is the line tools and
// tests wait for; it comes once everything above has happened. The demo then
// ends the application by itself after a second, so that a plain
// `morlune run` boots, shows it works and returns (status 0) — unless the run
// put "demo.stay" in the register (`--set register.demo.stay=true`): then it stays up,
// to be watched or to be sent platform messages.
var greeting = require('./demo/greeting');
var objects = require('./demo/objects');
var timers = require('./demo/timers');
var panel = require('./demo/panel');
var voice = require('./demo/voice');
var worldMap = require('./demo/world');
var motion = require('./demo/motion');
var widgets = require('./demo/widgets');
var chat = require('./demo/chat');

// What the platform's SDK tells the game, and the host's teardown, in the log.
Game.SystemSDK.onMessage = function (msg) { Game.Log.log('SDK 消息：' + msg); };
Game.SystemSDK.onTeardown = function () { Game.Log.log('demo teardown'); };

greeting.hello();
var world = objects.build();
voice.start();
worldMap.start();
motion.start();
timers.run(3, function () {
  panel.load(world, function (ok) {
    if (!ok) return;  // the panel module logged why
    widgets.load(world, function () {});
    chat.load(world, function (target) { Game.Log.log('demo chat: link ' + target); }, function () {});
    Game.Log.log('demo ready');
    if (Game.MemValueRegister.GetBool('demo.stay')) return;
    new Game.Timer('demoEnd', 1000, 1, function () { VelmarEngine.Application.Quit(0); });
  });
});
