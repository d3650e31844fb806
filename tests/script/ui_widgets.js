// The engine's value controls as scripts use them, driven by the replayed input file ui_widgets.input.jsonl:
// a slider dragged across its track (whole numbers 0 … 10), an integer input field typed into and submitted,
// a dropdown opened and an option picked, and a scroll view flicked until its glide comes to rest. Each
// control's event is a script function (the event's only listener); reading the event back gives null.
var t = require('./assert');
var E = VelmarEngine, UI = VelmarEngine.UI;

new E.SceneObject('EventSystem').AddComponent(E.EventSystem.GetType());
var view = E.VelmarObject.Instantiate(E.Resources.Load('ui/WidgetsView'));
function find(path, type) { return view.transform.Find(path).sceneObject.GetComponent(type.GetType()); }

var slider = find('slider', UI.Slider);
var input = find('input', UI.InputField);
var dropdown = find('dropdown', UI.Dropdown);
var scroll = find('scroll', UI.ScrollView);
var bar = find('scroll/scrollbar', UI.Scrollbar);

t.eq(slider.maxValue, 10, 'the template\'s range');
t.ok(slider.wholeNumbers, 'whole numbers');
t.eq(slider.direction, UI.Slider.Direction.LeftToRight, 'nested enumeration');
t.eq(input.contentType, UI.InputField.ContentType.IntegerNumber, 'content type');
t.eq(input.characterValidation, UI.InputField.CharacterValidation.Integer, 'the preset of the content type');
t.eq(input.keyboardType, UI.TouchScreenKeyboardType.NumberPad, 'on-screen keyboard');
t.eq(input.lineType, UI.InputField.LineType.SingleLine, 'line type');
t.eq(dropdown.optionCount, 3, 'the template\'s options');
t.eq(dropdown.GetOptionText(1), '二', 'an option\'s text');
t.ok(dropdown.GetOptionText(3) === null, 'past the options: null');
t.eq(scroll.verticalScrollbarVisibility, UI.ScrollView.ScrollbarVisibility.AutoHide, 'scrollbar visibility');
t.eq(UI.CanvasUpdate.LatePreRender, 4, 'CanvasUpdate');

var heard = { slider: [], input: [], submit: [], end: [], dropdown: [], scroll: 0 };
slider.onValueChanged = function (v) { heard.slider.push(v); };
t.ok(slider.onValueChanged === null, 'an event reads back as null');
input.onValueChanged = function (s) { heard.input.push(s); };
input.onSubmit = function (s) { heard.submit.push(s); };
input.onEndEdit = function (s) { heard.end.push(s); };
dropdown.onValueChanged = function (i) { heard.dropdown.push(i); };
scroll.onValueChanged = function (p) { heard.scroll++; };

// A script sets values through the same rules as the player.
dropdown.AddOptions(['四']);
t.eq(dropdown.optionCount, 4, 'AddOptions with texts');
slider.value = 12;
t.eq(slider.value, 10, 'clamped to the range');
slider.SetValueWithoutNotify(0);
heard.slider = [];

new Game.Timer('check', 9000, 1, function () {
  t.eq(heard.slider.join(' '), '1 5 9', 'the slider heard its whole values in the drag\'s order');
  t.eq(slider.value, 9, 'the slider stays where it was let go');
  t.eq(input.text, '124567', 'letters and a late minus refused, Backspace, the limit of 6');
  t.eq(heard.input.join(' '), '1 12 123 12 124 1245 12456 124567', 'each change of the text');
  t.eq(heard.submit.join(' '), '124567', 'Enter submits once');
  t.eq(heard.end.join(' '), '124567', 'and ends editing');
  t.ok(!input.isFocused, 'the field gave up the focus');
  t.eq(heard.dropdown.join(' '), '2', 'the dropdown reported its new option once');
  t.eq(dropdown.value, 2, 'the option picked');
  t.eq(find('dropdown/caption', UI.Text).text, '三', 'the caption shows it');
  t.ok(heard.scroll > 3, 'the scroll view reported its moves');
  t.eq(scroll.velocity.y, 0, 'the glide came to rest');
  var y = scroll.content.anchoredPosition.y;
  t.ok(y > 100 && y <= 450, 'the content moved up within its range: ' + y);
  t.near(bar.value, 1 - y / 450, 1e-3, 'the scrollbar shows the place');

  // A script's own validation replaces the field's: here it refuses fives and turns ones into sevens.
  var asked = [];
  input.onValidateInput = function (text, pos, ch) {
    asked.push(pos);
    if (ch === 53) return 0;
    return ch === 49 ? 55 : ch;
  };
  input.text = '1552';
  t.eq(input.text, '72', 'the script decided each character');
  t.eq(asked.join(' '), '0 1 1 1', 'asked with the place each character goes');
  input.onValidateInput = null;
  input.text = '1552';
  t.eq(input.text, '1552', 'back to the integer validation');
  t.done();
});
