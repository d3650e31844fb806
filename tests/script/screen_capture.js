// Drawing seen from a script: textures filled with raw RGB24 and RGBA32 bytes, a material with a shader
// found by name, a camera and a canvas; the screen is captured as a texture and its pixels are read. The
// capture opens a headless graphics device by itself (EGL surfaceless; llvmpipe without a GPU).
var t = require('./assert');
var E = VelmarEngine, UI = VelmarEngine.UI;

E.Screen.SetResolution(64, 32, false);

var camObject = new E.SceneObject('cam');
camObject.transform.position = new E.Vector3(0, 0, -10);
var cam = camObject.AddComponent(E.Camera.GetType());
cam.orthographic = true;
cam.clearFlags = E.CameraClearFlags.SolidColor;
cam.backgroundColor = new E.Color(0, 0, 1, 1);

// A 2 × 1 RGB24 texture: red, green.
var rgb = new E.Texture2D(2, 1, E.TextureFormat.RGB24, false);
t.eq(rgb.format, E.TextureFormat.RGB24, 'format');
t.ok(rgb.LoadRawTextureData([255, 0, 0, 0, 255, 0]), 'six bytes fill 2 × 1 RGB24');
t.ok(!rgb.LoadRawTextureData([255, 0, 0]), 'three bytes do not');
rgb.filterMode = E.FilterMode.Point;
rgb.Apply();

// A 1 × 1 RGBA32 texture: half-transparent white.
var rgba = new E.Texture2D(1, 1);
t.ok(rgba.LoadRawTextureData([255, 255, 255, 128]), 'four bytes fill 1 × 1 RGBA32');
rgba.Apply();

var canvasObject = new E.SceneObject('canvas');
canvasObject.AddComponent(E.Canvas.GetType());
function raw(name, texture, x, w) {
  var o = new E.SceneObject(name);
  o.transform.SetParent(canvasObject.transform, false);
  var image = o.AddComponent(UI.RawImage.GetType());
  image.texture = texture;
  o.transform.sizeDelta = new E.Vector2(w, 32);
  o.transform.anchoredPosition = new E.Vector2(x, 0);
  return image;
}
raw('rgb', rgb, -16, 32);        // x 0 … 32: red then green
var white = raw('rgba', rgba, 16, 16);  // x 40 … 56 over the blue ground

t.ok(E.Shader.Find('UI/Default') !== null, 'UI/Default is a built-in shader');
t.ok(E.Shader.Find('No/Such') === null, 'an unknown name finds nothing');
var m = new E.Material(E.Shader.Find('UI/Default'));
m.color = new E.Color(1, 1, 0, 1);
white.material = m;
t.eq(m.shader.name, 'UI/Default', 'the material names its shader');

t.after(100, function () {
  var shot = E.ScreenCapture.CaptureScreenshotAsTexture();
  t.ok(shot !== null, 'the screen is captured');
  t.eq(shot.width, 64, 'capture width');
  t.eq(shot.height, 32, 'capture height');
  function pixel(x, y, r, g, b, what) {
    var c = shot.GetPixel(x, y);
    var ok = Math.abs(c.r - r) < 0.05 && Math.abs(c.g - g) < 0.05 && Math.abs(c.b - b) < 0.05;
    t.ok(ok, what + ': (' + c.r.toFixed(2) + ', ' + c.g.toFixed(2) + ', ' + c.b.toFixed(2) + ')');
  }
  pixel(8, 16, 1, 0, 0, 'the RGB24 texture\'s first texel');
  pixel(24, 16, 0, 1, 0, 'its second texel');
  pixel(36, 16, 0, 0, 1, 'the camera\'s background');
  // Yellow at half alpha over blue.
  pixel(48, 16, 0.5, 0.5, 0.5, 'the tinted RGBA32 texture blended');
  t.ok(E.SystemInfo.graphicsDeviceType === E.GraphicsDeviceType.OpenGLES3, 'the device is OpenGL ES 3');
  t.ok(E.SystemInfo.graphicsDeviceName.length > 0, 'the device has a name');
  t.done();
});
