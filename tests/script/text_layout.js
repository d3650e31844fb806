// Text from the scripts: the default font behind a text without one, the layout members (best fit,
// preferred sizes) and Font's own members.
var t = require('./assert');
var E = VelmarEngine, UI = VelmarEngine.UI;

var canvas = new E.SceneObject('canvas');
canvas.AddComponent(E.Canvas.GetType());
var go = new E.SceneObject('label');
go.transform.SetParent(canvas.transform, false);
var label = go.AddComponent(UI.Text.GetType());
go.transform.sizeDelta = new E.Vector2(300, 100);

var font = label.font;
t.ok(font !== null && font instanceof E.Font, 'a text without a font of its own draws with the default one');
t.ok(font.dynamic, 'fonts are dynamic');
t.ok(font.HasCharacter('中'), 'the default font has Chinese');
t.ok(font.HasCharacter('A'), 'and Latin, through its fallback');
t.ok(font.RequestCharactersInTexture('你好', 24), 'characters can be asked for');
t.ok(font.RequestCharactersInTexture('你好', 24, UI.FontStyle.Bold), 'in a style too');

label.fontSize = 20;
label.text = '网络异常，是否重试？';
var oneLine = label.preferredWidth;
t.ok(oneLine > 150 && oneLine < 250, 'ten Chinese characters at 20 are about 200 wide: ' + oneLine);
go.transform.sizeDelta = new E.Vector2(oneLine / 2, 100);
var h1 = label.preferredHeight;
go.transform.sizeDelta = new E.Vector2(oneLine + 1, 100);
t.ok(h1 > label.preferredHeight * 1.5, 'half the width wraps to two lines');

label.resizeTextForBestFit = true;
label.resizeTextMinSize = 12;
label.resizeTextMaxSize = 48;
t.eq(label.resizeTextForBestFit, true, 'resizeTextForBestFit');
t.eq(label.resizeTextMinSize, 12, 'resizeTextMinSize');
t.eq(label.resizeTextMaxSize, 48, 'resizeTextMaxSize');

var own = new E.Font();
t.ok(!own.HasCharacter('a'), 'a font without a file has no glyphs');
label.font = own;
t.ok(label.font === own, 'a font set stays');

t.done();
