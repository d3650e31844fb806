// The two UI masks seen from a script: a Mask (the stencil of its own graphic) and a RectMask2D (its
// rectangle in the canvas plane), their members, the pointer they let through, and what the screen shows
// below them; a canvas's sorting layer.
var t = require('./assert');
var E = VelmarEngine, UI = VelmarEngine.UI;

E.Screen.SetResolution(64, 32, false);

var canvasObject = new E.SceneObject('canvas');
var canvas = canvasObject.AddComponent(E.Canvas.GetType());
t.eq(canvas.sortingLayerName, 'Default', 'a canvas sorts in the default layer');
t.eq(canvas.sortingLayerID, 0, 'whose id is 0');
canvas.sortingLayerName = 'No such layer';
t.eq(canvas.sortingLayerID, 0, 'an unknown layer name is the default layer');

// A UI element with `component` (which makes its transform a rectangle), `w` × `h` at `x` from its parent's centre.
function element(name, parent, component, x, w, h) {
  var o = new E.SceneObject(name);
  o.transform.SetParent(parent.transform, false);
  var c = o.AddComponent(component.GetType());
  o.transform.sizeDelta = new E.Vector2(w, h);
  o.transform.anchoredPosition = new E.Vector2(x, 0);
  return c;
}

// Left half: a Mask on a 16 × 16 white image, its child a 32 × 32 red image.
var maskImage = element('mask', canvasObject, UI.Image, -16, 16, 16);
var maskObject = maskImage.sceneObject;
var mask = maskObject.AddComponent(UI.Mask.GetType());
t.ok(mask.showMaskGraphic, 'a mask shows its graphic by default');
t.ok(mask.graphic === maskImage, 'its graphic is the image beside it');
t.ok(mask.MaskEnabled(), 'an enabled mask with an enabled graphic masks');
maskImage.enabled = false;
t.ok(!mask.MaskEnabled(), 'without its graphic it does not');
maskImage.enabled = true;
mask.showMaskGraphic = false;
t.ok(!mask.showMaskGraphic, 'showMaskGraphic is written');
element('masked', maskObject, UI.Image, 0, 32, 32).color = new E.Color(1, 0, 0, 1);

// Right half: a RectMask2D of 8 × 32 around the middle of a 32 × 32 green image.
var clip = element('clip', canvasObject, UI.RectMask2D, 16, 8, 32);
element('clipped', clip.sceneObject, UI.Image, 0, 32, 32).color = new E.Color(0, 1, 0, 1);

t.after(100, function () {
  // The canvas covers the screen with its origin in the middle: the clip rectangle is x 44 … 52 on the
  // screen, -4 … 4 around its centre 16 in the canvas plane.
  var r = clip.canvasRect;
  t.near(r.x, 12, 1e-3, 'canvasRect x');
  t.near(r.y, -16, 1e-3, 'canvasRect y');
  t.near(r.width, 8, 1e-3, 'canvasRect width');
  t.near(r.height, 32, 1e-3, 'canvasRect height');
  t.ok(clip.IsRaycastLocationValid(new E.Vector2(48, 16), null), 'the pointer inside the clip rectangle');
  t.ok(!clip.IsRaycastLocationValid(new E.Vector2(40, 16), null), 'not outside it');
  t.ok(mask.IsRaycastLocationValid(new E.Vector2(16, 16), null), 'the pointer inside the mask');
  t.ok(!mask.IsRaycastLocationValid(new E.Vector2(4, 16), null), 'not outside it');

  var shot = E.ScreenCapture.CaptureScreenshotAsTexture();
  function pixel(x, y, r, g, b, what) {
    var c = shot.GetPixel(x, y);
    var ok = Math.abs(c.r - r) < 0.05 && Math.abs(c.g - g) < 0.05 && Math.abs(c.b - b) < 0.05;
    t.ok(ok, what + ': (' + c.r.toFixed(2) + ', ' + c.g.toFixed(2) + ', ' + c.b.toFixed(2) + ')');
  }
  pixel(16, 16, 1, 0, 0, 'the masked child inside the mask, the mask graphic hidden');
  pixel(4, 16, 0, 0, 0, 'nothing of it outside the mask');
  pixel(48, 16, 0, 1, 0, 'the clipped child inside the clip rectangle');
  pixel(40, 16, 0, 0, 0, 'nothing of it outside');
  t.done();
});
