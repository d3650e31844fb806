// A camera effect from a script: off when added, the callback sets the pass's value before each pass, the
// captured screen shows the pass, and no material copies the picture unchanged.
var t = require('./assert');
var E = VelmarEngine;

E.Screen.SetResolution(32, 32, false);
var camObject = new E.SceneObject('cam');
camObject.transform.position = new E.Vector3(0, 0, -10);
var cam = camObject.AddComponent(E.Camera.GetType());
cam.orthographic = true;
cam.clearFlags = E.CameraClearFlags.SolidColor;
cam.backgroundColor = new E.Color(0, 0, 1, 1);

var effect = camObject.AddComponent(Game.CameraEffect.GetType());
t.eq(effect.enabled, false, 'off when created');
var grey = new E.Material(E.Shader.Find('Hidden/Grayscale'));
var passes = 0;
effect.material = grey;
effect.onRenderer = function () {
  passes++;
  grey.SetFloat('_Amount', 1);
};
effect.enabled = true;

function near(c, r, g, b, what) {
  var ok = Math.abs(c.r - r) < 0.03 && Math.abs(c.g - g) < 0.03 && Math.abs(c.b - b) < 0.03;
  t.ok(ok, what + ': (' + c.r.toFixed(3) + ', ' + c.g.toFixed(3) + ', ' + c.b.toFixed(3) + ')');
}

t.after(100, function () {
  var shot = E.ScreenCapture.CaptureScreenshotAsTexture();
  t.ok(passes > 0, 'the callback ran before the pass');
  near(shot.GetPixel(16, 16), 0.114, 0.114, 0.114, 'blue seen through the grey pass');
  effect.material = null;
  var before = passes;
  t.after(100, function () {
    near(E.ScreenCapture.CaptureScreenshotAsTexture().GetPixel(16, 16), 0, 0, 1, 'no material: unchanged');
    t.eq(passes, before, 'no pass, no callback');
    t.done();
  });
});
