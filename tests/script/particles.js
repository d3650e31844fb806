// Particles and the unit effects steered from a script: the enumerations' engine numbers, a system's settings
// as plain numbers, its life cycle, and the effects' members.
var t = require('./assert');
var E = VelmarEngine;

t.eq(E.ParticleSystemSimulationSpace.World, 1, 'SimulationSpace');
t.eq(E.ParticleSystemScalingMode.Shape, 2, 'ScalingMode');
t.eq(E.ParticleSystemStopBehavior.StopEmitting, 1, 'StopBehavior');
t.eq(E.ParticleSystemRenderMode.HorizontalBillboard, 2, 'RenderMode');
t.eq(E.ParticleSystemRenderMode.None, 5, 'RenderMode.None');
t.eq(E.ParticleSystemSortMode.YoungestInFront, 3, 'SortMode');
t.eq(E.ParticleSystemCurveMode.TwoConstants, 3, 'CurveMode');

var go = new E.SceneObject('sparks');
var ps = go.AddComponent(E.ParticleSystem.GetType());
var pr = go.AddComponent(E.ParticleRenderer.GetType());
t.eq(pr.renderMode, E.ParticleSystemRenderMode.Billboard, 'billboards by default');
pr.renderMode = E.ParticleSystemRenderMode.VerticalBillboard;
t.eq(pr.renderMode, 2 + 1, 'renderMode set');
ps.playOnAwake = false;
ps.startLifetime = 0.5;
ps.startSpeed = 0;
ps.emissionRate = 0;
ps.simulationSpace = E.ParticleSystemSimulationSpace.World;
ps.startRotation3D = true;
ps.startRotationY = 1.25;
t.near(ps.startRotationY, 1.25, 1e-6, 'startRotationY');
t.eq(ps.simulationSpace, 1, 'simulationSpace');
t.eq(ps.isStopped, true, 'stopped before Play');
ps.Play();
ps.Emit(3);
t.eq(ps.particleCount, 3, 'Emit');
t.eq(ps.IsAlive(), true, 'alive');
t.throws(function () { ps.Emit(-1); }, 'negative', 'a negative count');

var fxObject = new E.SceneObject('trail');
var trail = fxObject.AddComponent(Game.AfterImageEffects.GetType());
t.near(trail.life, 1, 1e-6, 'life');
t.near(trail.interval, 0.2, 1e-6, 'interval');
t.eq(trail.useOriginalTexture, true, 'useOriginalTexture');
trail.autoDisable = true;
trail.SetRenderer(null);

var follower = go.AddComponent(Game.ParticleFollower.GetType());
follower.target = fxObject.transform;
t.ok(follower.target === fxObject.transform, 'target');

t.after(600, function () {
  t.eq(ps.particleCount, 0, 'gone after their lifetime');
  ps.Stop();
  t.eq(ps.IsAlive(), false, 'dead once stopped with nothing left');
  t.eq(trail.enabled, false, 'autoDisable with no images switches off');
  t.done();
});
