// Engine enumerations as scripts see them: the engine's names and numbers (templates and saved game
// data hold the numbers), nested ones as members of their class's module, aliases beside their value.
var t = require('./assert');
var E = VelmarEngine;

var cases = [
  [E.HideFlags.HideAndDontSave, 61, 'HideFlags.HideAndDontSave'],
  [E.HideFlags.DontSave, 52, 'HideFlags.DontSave'],
  [E.BindingFlags.NonPublic, 32, 'BindingFlags.NonPublic'],
  [E.MemberTypes.All, 191, 'MemberTypes.All'],
  [E.RenderTextureFormat.R16, 28, 'RenderTextureFormat.R16'],
  [E.HumanBodyBones.RightLittleDistal, 53, 'HumanBodyBones.RightLittleDistal'],
  [E.HumanBodyBones.LastBone, 55, 'HumanBodyBones.LastBone'],
  [E.CameraEvent.AfterHaloAndLensFlares, 24, 'CameraEvent.AfterHaloAndLensFlares'],
  [E.RenderingPath.UsePlayerSettings, -1, 'RenderingPath.UsePlayerSettings'],
  [E.SystemLanguage.ChineseSimplified, 40, 'SystemLanguage.ChineseSimplified'],
  [E.SystemLanguage.Hugarian, E.SystemLanguage.Hungarian, 'the engine\'s own spelling beside the right one'],
  [E.ScreenOrientation.Landscape, E.ScreenOrientation.LandscapeLeft, 'ScreenOrientation.Landscape is LandscapeLeft'],
  [E.CubemapFace.Unknown, -1, 'CubemapFace.Unknown'],
  [E.ForceMode.Acceleration, 5, 'ForceMode.Acceleration'],
  [E.RigidbodyConstraints.FreezeAll, 126, 'RigidbodyConstraints.FreezeAll'],
  [E.ThreadPriority.High, 4, 'ThreadPriority.High'],
  [E.MeshTopology.Quads, 2, 'MeshTopology.Quads'],
  [E.LoadSceneMode.Additive, 1, 'LoadSceneMode.Additive'],
  [E.Texture2D.EXRFlags.CompressPIZ, 8, 'Texture2D.EXRFlags.CompressPIZ'],
  [E.Camera.GateFitMode.Overscan, 4, 'Camera.GateFitMode.Overscan'],
  [E.Camera.MonoOrStereoscopicEye.Mono, 2, 'Camera.MonoOrStereoscopicEye.Mono'],
];
for (var i = 0; i < cases.length; ++i) t.eq(cases[i][0], cases[i][1], cases[i][2]);
t.done();
