// An audio source from a script: a made clip, play, time, loop, stop, the out-parameter read, the enumerations.
var t = require('./assert');
var E = VelmarEngine;

t.eq(E.AudioRolloffMode.Linear, 1, 'AudioRolloffMode');
t.eq(E.AudioVelocityUpdateMode.Dynamic, 2, 'AudioVelocityUpdateMode');
t.eq(E.AudioClipLoadType.Streaming, 2, 'AudioClipLoadType');
t.eq(E.AudioDataLoadState.Failed, 3, 'AudioDataLoadState');
t.eq(E.AudioCompressionFormat.ATRAC9, 9, 'AudioCompressionFormat');
t.eq(E.FFTWindow.BlackmanHarris, 5, 'FFTWindow');

var clip = E.AudioClip.Create('beep', 8000, 1, 8000, false);
t.near(clip.length, 1, 1e-6, 'length');
t.eq(clip.loadState, E.AudioDataLoadState.Loaded, 'made clips are loaded');
t.throws(function () { E.AudioClip.Create('bad', 10, 0, 8000, false); }, 'channels', 'channel count checked');

var go = new E.SceneObject('speaker');
var src = go.AddComponent(E.AudioSource.GetType());
src.playOnAwake = false;
src.clip = clip;
src.volume = 2;
t.eq(src.volume, 1, 'volume is clamped');
src.Play();
t.ok(src.isPlaying, 'playing');
t.eq(src.GetSpatializerFloat(0, 0)[0], false, 'no spatializer: [found, value]');

t.after(500, function () {
  t.near(src.time, 0.5, 0.03, 'half-way');
  src.loop = true;
  t.after(700, function () {
    t.ok(src.isPlaying, 'looping past the end');
    t.near(src.time, 0.2, 0.03, 'wrapped');
    src.Stop();
    t.ok(!src.isPlaying, 'stopped');
    t.eq(src.time, 0, 'rewound');
    t.done();
  });
});
