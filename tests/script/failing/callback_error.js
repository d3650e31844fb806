// Raises in a timer callback, then would quit cleanly a second later: with --keep-going the run goes on
// to that quit (status 0); without it the first error ends the run (status 3).
new Game.Timer("boom", 100, 1, function() { null.boom(); });
new Game.Timer("quit", 1000, 1, function() { VelmarEngine.Application.Quit(0); });
