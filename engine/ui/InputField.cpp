/*
 * Lets the player edit a string through a text label, with a caret, a selection, validation and a
 * clipboard. The text is stored as UTF-8, but every position counts code points, and the selection
 * lies between caretAnchor_ and caretFocus_, which are equal when there is only a caret. While the
 * field has the focus, Update feeds the frame's key events through KeyPressed to the editing
 * methods, which change the text and notify listeners. UpdateLabel then chooses the visible
 * window, writes it to the label and marks the caret graphic dirty. That graphic is a separate
 * object that reads the field's state when it builds its mesh. Activation remembers the text, so
 * that a cancelled edit can bring it back.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Utf8.h"
#include "engine/input/Clipboard.h"
#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectFrame.h"
#include "engine/ui/RectFrameUtility.h"
#include "engine/ui/WidgetEnumNames.h"

namespace velmar {

namespace {

// EnsureCaret recognises an existing caret child by this name, so creation and lookup must go on
// using the same one.
constexpr const char* kCaretName = "Caret";
// Letter keys have their lower-case character's code.
constexpr KeyCode kKeyC = static_cast<KeyCode>('c');
constexpr KeyCode kKeyV = static_cast<KeyCode>('v');
constexpr KeyCode kKeyX = static_cast<KeyCode>('x');
// The at sign and the dot are left out because Validate has rules of its own for them.
constexpr std::u32string_view kEmailSpecials = U"!#$%&'*+-/=?^_`{|}~";

// Gives one element per code point, so a letter that takes two bytes in UTF-8 is still one step
// for the caret and one character for the limit. NextCodePoint moves i forward.
std::u32string Decode(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) out.push_back(NextCodePoint(s, i));
  return out;
}

// The reverse of Decode for one character. U+00E9 falls in the two-byte range and becomes 0xC3
// 0xA9: the upper bits (3) go into the first byte, the lower six (0x29) into the second.
void EncodeOne(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Encode(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) EncodeOne(c, out);
  return out;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsUpper(char32_t c) { return c >= U'A' && c <= U'Z'; }
bool IsLower(char32_t c) { return c >= U'a' && c <= U'z'; }
bool IsAsciiLetter(char32_t c) { return IsUpper(c) || IsLower(c); }
// Letters of other scripts (accented Latin, Cyrillic, CJK …) count as letters of a name, without case rules.
bool IsLetter(char32_t c) { return IsAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7); }

}  // namespace

// ---- the caret graphic ----

void InputFieldCaret::OnPopulateMesh(UIMeshBuilder& vh) {
  // Cleared before the early returns below, so an unfocused field or a caret in the dark half of
  // its blink ends up with an empty mesh.
  vh.Clear();
  InputField* f = field;
  if (!f || !f->isFocused() || !f->textComponent()) return;
  // The selection as far as the shown window goes.
  const int32_t windowEnd = f->drawStart_ + static_cast<int32_t>(f->VisibleChars().size());
  // A selection from 2 to 9 seen through a window from 4 to 8 is drawn from 4 to 8. Places outside
  // the window have no position in the label's text.
  const int32_t from = std::clamp(std::min(f->caretAnchor_, f->caretFocus_), f->drawStart_, windowEnd);
  const int32_t to = std::clamp(std::max(f->caretAnchor_, f->caretFocus_), f->drawStart_, windowEnd);
  if (from == to && f->caretAnchor_ != f->caretFocus_) return;  // all of it outside the window
  auto quad = [&vh](float x0, float y0, float x1, float y1, Color32 c) {
    const int32_t base = static_cast<int32_t>(vh.mesh().vertices.size());
    vh.AddVert({x0, y0, 0}, c, {0, 0});
    vh.AddVert({x0, y1, 0}, c, {0, 1});
    vh.AddVert({x1, y1, 0}, c, {1, 1});
    vh.AddVert({x1, y0, 0}, c, {1, 0});
    vh.AddTriangle(base, base + 1, base + 2);
    vh.AddTriangle(base + 2, base + 3, base);
  };
  // The test above has dealt with selections lying outside the window, so equal ends now mean a
  // plain caret.
  if (from == to) {
    if (!f->caretVisible()) return;
    const InputField::CaretPlace p = f->CaretPlaceOf(to);
    const Color c = f->customCaretColor() ? f->caretColor() : f->textComponent()->color();
    const float w = static_cast<float>(f->caretWidth());
    quad(p.x, p.bottom, p.x + w, p.top, Color32::FromColor(c));
    return;
  }
  // One rectangle per line the selection covers.
  const Color32 c = Color32::FromColor(f->selectionColor());
  // Walks the positions and closes a rectangle whenever the line top changes. For "ab\ncd" fully
  // selected, position 3 is the first on the second line, so the first rectangle ends at position
  // 2 and the second runs from 3 to 5.
  InputField::CaretPlace start = f->CaretPlaceOf(from);
  for (int32_t i = from + 1; i <= to; ++i) {
    const InputField::CaretPlace p = f->CaretPlaceOf(i);
    if (p.top != start.top) {  // a new line began before i: close this line at its last character
      const InputField::CaretPlace end = f->CaretPlaceOf(i - 1);
      // A selected empty line has no width of its own; the minimum of 4 units keeps it visible.
      quad(start.x, start.bottom, std::max(end.x, start.x + 4), start.top, c);
      start = p;
    }
  }
  const InputField::CaretPlace end = f->CaretPlaceOf(to);
  quad(start.x, start.bottom, end.x, start.top, c);
}

// ---- InputField ----

InputField::~InputField() {
  // The caret object can outlive the field, and OnPopulateMesh follows this pointer.
  // ReleaseReferences clears it in the same way.
  if (caret_) caret_->field = nullptr;
}

Text* InputField::textComponent() const noexcept {
  // Whatever IsNull rejects comes back as a plain null pointer, so callers need only one test.
  return VelmarObject::IsNull(textComponent_.Get()) ? nullptr : textComponent_.Get();
}

void InputField::SetTextComponent(Text* t) {
  textComponent_ = Ref<Text>(t);
  // Tags typed by the player are text, never markup.
  if (t) t->SetSupportRichText(false);
  UpdateLabel();
}

Graphic* InputField::placeholder() const noexcept {
  return VelmarObject::IsNull(placeholder_.Get()) ? nullptr : placeholder_.Get();
}

void InputField::SetPlaceholder(Graphic* g) {
  placeholder_ = Ref<Graphic>(g);
  UpdateLabel();
}

std::u32string InputField::Chars() const { return Decode(text_); }
// Writes the text and nothing more. Callers must bring the caret back into range, notify the
// listeners and see that the label is refreshed.
void InputField::SetChars(const std::u32string& c) { text_ = Encode(c); }
int32_t InputField::length() const { return static_cast<int32_t>(Chars().size()); }

// Filters, cuts, compares, then stores. An unchanged result returns before the callback, which
// also ends the loop when a listener sets the same text again.
void InputField::SetTextInternal(const std::string& value, bool sendCallback) {
  const std::u32string in = Decode(value);
  std::u32string out;
  if (characterValidation_ == CharacterValidation::None && !onValidateInput) {
    out = in;
  } else {
    // Each character as if it were typed at the end (a script setting the text gets no more than a player).
    for (char32_t c : in) {
      const char32_t ok = onValidateInput ? onValidateInput(Encode(out), static_cast<int32_t>(out.size()), c)
                                          : Validate(out, static_cast<int32_t>(out.size()), c);
      if (ok != 0) out.push_back(ok);
    }
  }
  // Cut after the filtering, so rejected characters do not use up the limit: "a1b2c3" in an
  // integer field with a limit of 3 gives "123".
  if (characterLimit_ > 0 && static_cast<int32_t>(out.size()) > characterLimit_) out.resize(characterLimit_);
  const std::string next = Encode(out);
  if (next == text_) return;
  text_ = next;
  const auto n = static_cast<int32_t>(out.size());
  // Both ends are pulled in before listeners run, so they never see a caret beyond the new text.
  caretAnchor_ = std::min(caretAnchor_, n);
  caretFocus_ = std::min(caretFocus_, n);
  if (sendCallback) SendValueChanged();
  UpdateLabel();
}

void InputField::SetCharacterLimit(int32_t n) {
  // Zero means no limit, and negative numbers are taken as zero.
  characterLimit_ = std::max<int32_t>(0, n);
  EnforceLimit();
}

// Cuts text that is already too long. It counts as a change of value, so listeners are told, but
// only when something was really cut.
void InputField::EnforceLimit() {
  if (characterLimit_ <= 0) return;
  std::u32string c = Chars();
  if (static_cast<int32_t>(c.size()) <= characterLimit_) return;
  c.resize(characterLimit_);
  SetChars(c);
  caretAnchor_ = std::min(caretAnchor_, characterLimit_);
  caretFocus_ = std::min(caretFocus_, characterLimit_);
  SendValueChanged();
  UpdateLabel();
}

void InputField::SetContentType(ContentType t) {
  contentType_ = t;
  EnforceContentType();
}

void InputField::EnforceContentType() {
  using K = TouchScreenKeyboardType;
  // Writes the fields directly instead of using the setters, which would switch the content type
  // to Custom halfway through. A null line type leaves the present one alone. Text already in the
  // field is not filtered again; the new validation applies to later input.
  auto preset = [this](LineType* line, InputType input, K keyboard, CharacterValidation validation) {
    if (line) lineType_ = *line;
    inputType_ = input;
    keyboardType_ = keyboard;
    characterValidation_ = validation;
  };
  LineType single = LineType::SingleLine;
  switch (contentType_) {
    case ContentType::Standard:
      preset(nullptr, InputType::Standard, K::Default, CharacterValidation::None);
      break;
    case ContentType::Autocorrected:
      preset(nullptr, InputType::AutoCorrect, K::Default, CharacterValidation::None);
      break;
    case ContentType::IntegerNumber:
      preset(&single, InputType::Standard, K::NumberPad, CharacterValidation::Integer);
      break;
    case ContentType::DecimalNumber:
      preset(&single, InputType::Standard, K::NumbersAndPunctuation, CharacterValidation::Decimal);
      break;
    case ContentType::Alphanumeric:
      preset(&single, InputType::Standard, K::ASCIICapable, CharacterValidation::Alphanumeric);
      break;
    case ContentType::Name:
      preset(&single, InputType::Standard, K::NamePhonePad, CharacterValidation::Name);
      break;
    case ContentType::EmailAddress:
      preset(&single, InputType::Standard, K::EmailAddress, CharacterValidation::EmailAddress);
      break;
    case ContentType::Password:
      preset(&single, InputType::Password, K::Default, CharacterValidation::None);
      break;
    case ContentType::Pin:
      preset(&single, InputType::Password, K::NumberPad, CharacterValidation::Integer);
      break;
    case ContentType::Custom:
      break;
  }
  // The label may need new text even though the value is the same, since a password preset swaps
  // the characters for the mask.
  UpdateLabel();
}

void InputField::SetToCustom() {
  if (contentType_ != ContentType::Custom) contentType_ = ContentType::Custom;
}

// Setting one of the preset's parts by hand leaves the preset. A multi-line type is still a standard,
// autocorrected or custom field (the other presets are single-line).
void InputField::SetLineType(LineType t) {
  if (lineType_ == t) return;
  lineType_ = t;
  // Going back to a single line never changes the content type, because every preset allows it.
  if (t != LineType::SingleLine && contentType_ != ContentType::Standard &&
      contentType_ != ContentType::Autocorrected) {
    SetToCustom();
  }
}

// Templates store the whole preset: only a real change leaves it.
void InputField::SetInputType(InputType t) {
  if (inputType_ == t) return;
  inputType_ = t;
  SetToCustom();
  UpdateLabel();
}

void InputField::SetKeyboardType(TouchScreenKeyboardType t) {
  if (keyboardType_ == t) return;
  keyboardType_ = t;
  SetToCustom();
}

void InputField::SetCharacterValidation(CharacterValidation v) {
  if (characterValidation_ == v) return;
  characterValidation_ = v;
  SetToCustom();
}

void InputField::SetAsteriskChar(char32_t c) {
  asteriskChar_ = c;
  UpdateLabel();
}

void InputField::SetCaretWidth(int32_t w) {
  caretWidth_ = std::clamp<int32_t>(w, 1, 5);
  MarkCaretDirty();
}

void InputField::SetCaretColor(Color c) {
  caretColor_ = c;
  MarkCaretDirty();
}

void InputField::SetCustomCaretColor(bool on) {
  customCaretColor_ = on;
  MarkCaretDirty();
}

void InputField::SetSelectionColor(Color c) {
  selectionColor_ = c;
  MarkCaretDirty();
}

// Returns the character to insert, which may differ from the one given, or 0 to refuse it. The
// text is the one before the insertion and pos counts code points.
char32_t InputField::Validate(const std::u32string& text, int32_t pos, char32_t ch) const {
  const auto n = static_cast<int32_t>(text.size());
  pos = std::clamp(pos, 0, n);
  switch (characterValidation_) {
    case CharacterValidation::None:
      return ch;
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal: {
      // Nothing goes in front of a minus sign, unless the minus is being replaced (it is selected).
      const int32_t selFrom = std::min(caretAnchor_, caretFocus_);
      const int32_t selTo = std::max(caretAnchor_, caretFocus_);
      // Reads the field's current selection, not a parameter. With "-5" and the caret at 0 a digit
      // is refused, but with the minus selected it goes through because it will replace it.
      const bool minusSelected = n > 0 && text[0] == U'-' && selFrom == 0 && selTo > 0;
      const bool beforeMinus = pos == 0 && n > 0 && text[0] == U'-';
      if (beforeMinus && !minusSelected) return 0;
      if (IsDigit(ch)) return ch;
      if (ch == U'-' && pos == 0) return ch;
      // Only one decimal point fits: "1.5" refuses a second one wherever it is typed.
      if (ch == U'.' && characterValidation_ == CharacterValidation::Decimal &&
          text.find(U'.') == std::u32string::npos) {
        return ch;
      }
      return 0;
    }
    case CharacterValidation::Alphanumeric:
      return IsAsciiLetter(ch) || IsDigit(ch) ? ch : 0;
    case CharacterValidation::Name: {
      // The neighbours on both sides, 0 at either end of the text. Typing "john o'neil" one
      // character at a time gives "John O'neil": j and o follow nothing or a space and are raised,
      // while the n after the apostrophe keeps the case it was typed in.
      const char32_t before = pos > 0 ? text[pos - 1] : 0;
      const char32_t after = pos < n ? text[pos] : 0;
      if (IsLetter(ch)) {
        // Each word starts upper case; the rest of it is lower case (after an apostrophe either goes: O'Neil).
        if (IsLower(ch) && (pos == 0 || before == U' ')) return ch - U'a' + U'A';
        if (IsUpper(ch) && pos > 0 && before != U' ' && before != U'\'') return ch - U'A' + U'a';
        return ch;
      }
      // One apostrophe in a name, and single spaces between words; neither next to a space or an apostrophe.
      const bool nextToSeparator = before == U' ' || before == U'\'' || after == U' ' || after == U'\'';
      if (ch == U'\'' && text.find(U'\'') == std::u32string::npos && !nextToSeparator) return ch;
      if (ch == U' ' && pos != 0 && !nextToSeparator) return ch;
      return 0;
    }
    case CharacterValidation::EmailAddress: {
      if (IsAsciiLetter(ch) || IsDigit(ch)) return ch;
      if (ch == U'@') return text.find(U'@') == std::u32string::npos ? ch : 0;
      if (kEmailSpecials.find(ch) != std::u32string_view::npos) return ch;
      if (ch == U'.') {
        const char32_t before = pos > 0 ? text[pos - 1] : 0;
        const char32_t after = pos < n ? text[pos] : 0;
        // Refuses two dots in a row, whether the new one would come after or before the other.
        return before != U'.' && after != U'.' ? ch : 0;
      }
      return 0;
    }
  }
  return 0;
}

// ---- focus ----

void InputField::Select() {
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(sceneObject());
  ActivateInputField();
}

void InputField::ActivateInputField() {
  if (!IsActive() || !IsInteractable() || !textComponent()) return;
  // The selection comes first because Update ends the editing of a field that is not the selected
  // object. It also comes before the test of focused_, so a field that is still being edited gets
  // a lost selection back.
  if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() != sceneObject()) {
    es->SetSelectedGameObject(sceneObject());
  }
  if (focused_) return;
  focused_ = true;
  wasCanceled_ = false;
  // What Escape restores through EndEdit. It is taken once per focus, since a focused field has
  // returned above.
  originalText_ = text_;
  const int32_t n = length();
  caretAnchor_ = selectAllOnFocus_ ? 0 : n;
  caretFocus_ = n;
  // Restarts the blink in its visible half, so the caret shows as soon as the field is entered.
  blinkStart_ = Time::unscaledTime();
  EnsureCaret();
  MarkCaretDirty();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  EndEdit(false);
}

// The one way out of editing for Escape, Submit and lost selection; OnDisable drops the focus
// without it. focused_ is cleared first, so a listener that calls DeactivateInputField finds
// nothing left to do.
void InputField::EndEdit(bool canceled) {
  focused_ = false;
  wasCanceled_ = canceled;
  if (canceled && text_ != originalText_) {
    text_ = originalText_;
    SendValueChanged();
  }
  // Also drops the selection. The clamp matters after a cancel, when the restored text may be
  // shorter than the edited one.
  caretAnchor_ = caretFocus_ = std::min(caretFocus_, length());
  MarkCaretDirty();
  UpdateLabel();
  if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == sceneObject()) {
    // Only clears the selection if it is still this field, so an object the player has just
    // selected keeps it.
    es->SetSelectedGameObject(nullptr);
  }
  Ref<InputField> keep(this);  // a listener may destroy the field
  onEndEdit_.Invoke(text_);
}

void InputField::Submit() {
  Ref<InputField> keep(this);
  // Submit listeners run before the end-edit listeners, while the field still has the focus.
  onSubmit_.Invoke(text_);
  if (focused_) EndEdit(false);  // a listener may have ended editing already
}

// ---- editing ----

void InputField::SendValueChanged() {
  Ref<InputField> keep(this);
  onValueChanged_.Invoke(text_);
}

// Sends no notification itself. Insert uses it as the first half of a replacement and must report
// one change, not two; the other callers notify on their own.
void InputField::DeleteSelection() {
  if (caretAnchor_ == caretFocus_) return;
  std::u32string c = Chars();
  const auto n = static_cast<int32_t>(c.size());
  const int32_t from = std::clamp(std::min(caretAnchor_, caretFocus_), 0, n);
  const int32_t to = std::clamp(std::max(caretAnchor_, caretFocus_), 0, n);
  c.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
  SetChars(c);
  caretAnchor_ = caretFocus_ = from;
}

void InputField::Insert(char32_t ch) {
  if (readOnly_) return;
  const bool hadSelection = caretAnchor_ != caretFocus_;
  const std::u32string before = Chars();
  // The selection goes before the limit is tested, so a full field can still be typed over: with a
  // limit of 5 and "ell" selected in "hello", an x gives "hxo".
  DeleteSelection();
  std::u32string c = Chars();
  if (characterLimit_ > 0 && static_cast<int32_t>(c.size()) >= characterLimit_) {
    // A selection was removed but the text is still at or above the limit, which needs a text that
    // was longer than allowed. The removal alone is then reported.
    if (hadSelection && c != before) SendValueChanged();
    return;
  }
  // Needs caretFocus_ to lie within the text, which is why code that shortens the text also clamps
  // or resets the caret.
  c.insert(c.begin() + caretFocus_, ch);
  SetChars(c);
  caretAnchor_ = caretFocus_ = caretFocus_ + 1;
  // Comes last, once text and caret agree, because a listener may read or replace both.
  SendValueChanged();
}

void InputField::Append(const std::string& utf8) {
  if (readOnly_) return;
  // Used for typed text, pastes and Enter alike. Characters go in one by one, so each is validated
  // against what the earlier ones left behind.
  for (char32_t ch : Decode(utf8)) {
    if (ch == U'\n' || ch == U'\r') {
      // Line breaks are kept only where Enter inserts one; other fields drop them from pasted text
      // and keep the rest.
      if (lineType_ != LineType::MultiLineNewline) continue;
      ch = U'\n';
    } else if (ch < 0x20 || ch == 0x7F) {
      continue;  // control characters are keys, never text
    }
    // Read again for each character, since Insert changes the text and its listeners may do so
    // too.
    const std::u32string c = Chars();
    // The character goes where the selection starts: validation sees the text the way it will be.
    const int32_t pos = std::min(caretAnchor_, caretFocus_);
    const char32_t ok = onValidateInput ? onValidateInput(text_, pos, ch) : Validate(c, pos, ch);
    if (ok == 0) continue;
    Insert(ok);
  }
}

void InputField::Backspace() {
  if (readOnly_) return;
  if (caretAnchor_ != caretFocus_) {
    DeleteSelection();
    SendValueChanged();
    return;
  }
  // At the start of the text nothing is removed and no listener is called.
  if (caretFocus_ <= 0) return;
  std::u32string c = Chars();
  c.erase(static_cast<size_t>(caretFocus_ - 1), 1);
  SetChars(c);
  caretAnchor_ = caretFocus_ = caretFocus_ - 1;
  SendValueChanged();
}

void InputField::ForwardDelete() {
  if (readOnly_) return;
  if (caretAnchor_ != caretFocus_) {
    DeleteSelection();
    SendValueChanged();
    return;
  }
  std::u32string c = Chars();
  if (caretFocus_ >= static_cast<int32_t>(c.size())) return;
  // The caret stays where it is, because the text after it moves up.
  c.erase(static_cast<size_t>(caretFocus_), 1);
  SetChars(c);
  SendValueChanged();
}

void InputField::MoveCaret(int32_t to, bool shift) {
  // Clamped here, so callers can pass caretFocus_ - 1 at the start of the text. The anchor stays
  // behind only with Shift, which is what creates or extends a selection. The label is left to the
  // caller.
  caretFocus_ = std::clamp(to, 0, length());
  if (!shift) caretAnchor_ = caretFocus_;
}

void InputField::MoveLine(int direction, bool shift) {
  const std::u32string c = Chars();
  const auto n = static_cast<int32_t>(c.size());
  if (!multiLine()) {
    // With one line, up means the start of the text and down means its end.
    MoveCaret(direction < 0 ? 0 : n, shift);
    return;
  }
  // Same column on the line above or below (lines end at hard breaks).
  auto lineStart = [&c](int32_t p) {
    while (p > 0 && c[static_cast<size_t>(p - 1)] != U'\n') --p;
    return p;
  };
  auto lineEnd = [&c, n](int32_t p) {
    while (p < n && c[static_cast<size_t>(p)] != U'\n') ++p;
    return p;
  };
  const int32_t start = lineStart(caretFocus_);
  const int32_t column = caretFocus_ - start;
  if (direction < 0) {
    if (start == 0) return MoveCaret(0, shift);
    // start - 1 is the line break that ends the line above. In "abc\nde\nfghi" with the caret at
    // 10 the column is 3 and the line above starts at 4; 4 + 3 would pass its end, so the caret
    // stops at 6, after the e.
    const int32_t prevStart = lineStart(start - 1);
    return MoveCaret(std::min(prevStart + column, start - 1), shift);
  }
  const int32_t end = lineEnd(caretFocus_);
  // On the last line there is nothing below, so the caret goes to the end of the text.
  if (end >= n) return MoveCaret(n, shift);
  const int32_t nextStart = end + 1;
  MoveCaret(std::min(nextStart + column, lineEnd(nextStart)), shift);
}

void InputField::MoveTextStart(bool shift) {
  MoveCaret(0, shift);
  UpdateLabel();
}

void InputField::MoveTextEnd(bool shift) {
  MoveCaret(length(), shift);
  UpdateLabel();
}

void InputField::SetCaretPosition(int32_t p) {
  caretAnchor_ = caretFocus_ = std::clamp(p, 0, length());
  // Updates the label and not just the caret, because the visible window may have to move to show
  // the new position.
  UpdateLabel();
}

void InputField::SetSelectionAnchorPosition(int32_t p) {
  caretAnchor_ = std::clamp(p, 0, length());
  // The window follows caretFocus_ alone, so a moved anchor only needs the highlight drawn again.
  MarkCaretDirty();
}

void InputField::SetSelectionFocusPosition(int32_t p) {
  caretFocus_ = std::clamp(p, 0, length());
  UpdateLabel();
}

// Returns false once the key has ended the editing, which tells ProcessKeyboard to drop the
// remaining events. It does not refresh the label; ProcessKeyboard does that after the last event.
bool InputField::KeyPressed(KeyCode key, bool shift, bool ctrl) {
  const int32_t from = std::min(caretAnchor_, caretFocus_);
  const int32_t to = std::max(caretAnchor_, caretFocus_);
  if (ctrl && (key == kKeyC || key == kKeyX)) {
    // A password is never copied out of its field.
    if (from != to && inputType_ != InputType::Password) {
      const std::u32string c = Chars();
      Clipboard::Set(Encode(std::u32string_view(c).substr(static_cast<size_t>(from), static_cast<size_t>(to - from))));
      // A read-only field still copies on cut but keeps its text.
      if (key == kKeyX && !readOnly_) {
        DeleteSelection();
        SendValueChanged();
      }
    }
    return true;
  }
  if (ctrl && key == kKeyV) {
    Append(Clipboard::Get());  // through the validation and the limit, as typed text
    return true;
  }
  switch (key) {
    case KeyCode::Backspace:
      Backspace();
      break;
    case KeyCode::Delete:
      ForwardDelete();
      break;
    case KeyCode::LeftArrow:
      // Without Shift a selection collapses to its side.
      MoveCaret(!shift && from != to ? from : caretFocus_ - 1, shift);
      break;
    case KeyCode::RightArrow:
      MoveCaret(!shift && from != to ? to : caretFocus_ + 1, shift);
      break;
    case KeyCode::UpArrow:
      MoveLine(-1, shift);
      break;
    case KeyCode::DownArrow:
      MoveLine(1, shift);
      break;
    case KeyCode::Home:
      MoveCaret(0, shift);
      break;
    case KeyCode::End:
      MoveCaret(length(), shift);
      break;
    case KeyCode::A:
      // Without Ctrl nothing happens here, because the letter itself arrives as a separate text
      // event.
      if (ctrl) {
        caretAnchor_ = 0;
        caretFocus_ = length();
      }
      break;
    case KeyCode::Return:
    case KeyCode::KeypadEnter:
      // Only this line type takes Enter as text. In the others it submits, which ends the editing.
      if (lineType_ == LineType::MultiLineNewline) {
        Append("\n");
        break;
      }
      Submit();
      return false;
    case KeyCode::Escape:
      EndEdit(true);
      return false;
    default:
      break;
  }
  return true;
}

void InputField::ProcessKeyboard() {
  const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  const bool ctrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
  // A copy: listeners called while editing may feed or reset the input.
  const std::vector<KeyboardEvent> events = Input::keyboardEvents();
  // State before the events, compared afterwards so that a frame with many keys refreshes the
  // label once. Listeners called in between therefore run while the label may still show the old
  // text.
  const std::string before = text_;
  const int32_t anchor = caretAnchor_, focus = caretFocus_;
  for (const KeyboardEvent& e : events) {
    // A listener may have ended the editing during the previous event.
    if (!focused_) break;
    if (e.key == KeyCode::None) {
      // Text that arrives with Ctrl held is ignored, so a shortcut does not type its letter as
      // well.
      if (!ctrl) Append(e.text);
      continue;
    }
    if (!KeyPressed(e.key, shift, ctrl)) break;
  }
  if (text_ != before || focus != caretFocus_) UpdateLabel();
  // Also catches a change of the anchor alone, which alters the highlight but not the label.
  if (text_ != before || anchor != caretAnchor_ || focus != caretFocus_) {
    blinkStart_ = Time::unscaledTime();  // the caret shows at once where it went
    MarkCaretDirty();
  }
}

// ---- showing ----

std::u32string InputField::DisplayedChars() const {
  std::u32string c = Chars();
  // One mask character per code point, so caret positions mean the same in the masked text as in
  // the real one.
  if (inputType_ == InputType::Password) std::fill(c.begin(), c.end(), asteriskChar_);
  return c;
}

std::u32string InputField::VisibleChars() const {
  const std::u32string all = DisplayedChars();
  const auto n = static_cast<int32_t>(all.size());
  // The window may be older than the text, since edits change the text before UpdateLabel runs, so
  // both ends are clamped again here.
  const int32_t from = std::clamp(drawStart_, 0, n);
  const int32_t to = std::clamp(drawEnd_, from, n);
  return all.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

// A single line longer than the text's rectangle shows the part around the caret: the window moves only as
// far as the caret leaves it, and a window at the text's end takes in as much as fits before it.
void InputField::UpdateWindow() {
  const std::u32string all = DisplayedChars();
  const auto n = static_cast<int32_t>(all.size());
  Text* label = textComponent();
  drawStart_ = std::clamp(drawStart_, 0, n);
  // Multi-line and empty fields have no moving window: everything is shown.
  if (!label || multiLine() || n == 0) {
    drawStart_ = 0;
    drawEnd_ = n;
    return;
  }
  TextSettings s = label->GenerationSettings();
  s.richText = false;
  s.wrap = false;
  const float room = s.rect.width;
  // Each character's advance, measured alone (kerning across the window's edge does not matter here).
  static TextLayout layout;
  std::vector<float> w(static_cast<size_t>(n));
  float total = 0;
  std::string one;
  for (int32_t i = 0; i < n; ++i) {
    one.clear();
    EncodeOne(all[static_cast<size_t>(i)], one);
    w[static_cast<size_t>(i)] = layout.PreferredWidth(s, one);
    total += w[static_cast<size_t>(i)];
  }
  // The whole line fits, so a window left over from a longer text is opened again.
  if (total <= room) {
    drawStart_ = 0;
    drawEnd_ = n;
    return;
  }
  const int32_t caret = std::clamp(caretFocus_, 0, n);
  // The caret left the window on the left, so the window now starts at the caret.
  if (caret < drawStart_) drawStart_ = caret;
  auto fitsFrom = [&](int32_t start) {  // the end of the longest run from start that fits
    float used = 0;
    int32_t e = start;
    while (e < n && used + w[static_cast<size_t>(e)] <= room) used += w[static_cast<size_t>(e++)];
    return e;
  };
  drawEnd_ = fitsFrom(drawStart_);
  // Take ten characters of width 10, room for 50 and a window starting at 0. A caret at 7 lies
  // beyond the end at 5, so the start is searched backwards from 7 and becomes 2, giving 2 to 7. A
  // caret then moved to 4 leaves that window alone. The second condition pulls hidden text back in
  // when characters at the end are deleted.
  if (caret > drawEnd_ || drawEnd_ == n) {
    // Ends at the caret (or the text's end): start as early as still fits.
    const int32_t end = caret > drawEnd_ ? caret : n;
    float used = 0;
    int32_t start = end;
    while (start > 0 && used + w[static_cast<size_t>(start - 1)] <= room) used += w[static_cast<size_t>(--start)];
    drawStart_ = start;  // at the end, never later than before: [drawStart_, n) fitted already
    drawEnd_ = fitsFrom(drawStart_);
  }
}

void InputField::UpdateLabel() {
  Text* label = textComponent();
  if (!label) return;
  // Must come first, because VisibleChars reads the window this sets.
  UpdateWindow();
  const std::string shown = Encode(VisibleChars());
  // Unchanged text is not set again, which spares the label the work when only the caret moved.
  if (label->text() != shown) label->SetText(shown);
  // Looks at the real text, not the visible part, so the placeholder shows only while the field is
  // empty.
  if (Graphic* ph = placeholder()) ph->SetEnabled(text_.empty());
  MarkCaretDirty();
}

InputField::CaretPlace InputField::CaretPlaceOf(int32_t position) const {
  CaretPlace place;
  Text* label = textComponent();
  if (!label) return place;
  TextSettings s = label->GenerationSettings();
  s.richText = false;
  const std::u32string shown = VisibleChars();
  // From a position in the whole text to one in the visible part; anything outside the window
  // lands on its nearest end.
  position = std::clamp(position - drawStart_, 0, static_cast<int32_t>(shown.size()));
  // The hard line the position is on, and the part of it before the position.
  int32_t lineIndex = 0;
  size_t lineBegin = 0;
  for (int32_t i = 0; i < position; ++i) {
    if (shown[static_cast<size_t>(i)] == U'\n') {
      ++lineIndex;
      lineBegin = static_cast<size_t>(i) + 1;
    }
  }
  size_t lineEnd = shown.find(U'\n', lineBegin);
  if (lineEnd == std::u32string::npos) lineEnd = shown.size();
  const std::string prefix = Encode(shown.substr(lineBegin, static_cast<size_t>(position) - lineBegin));
  const std::string whole = Encode(shown.substr(lineBegin, lineEnd - lineBegin));
  TextSettings single = s;
  single.wrap = false;
  static TextLayout layout;  // main thread only; reused so that measuring allocates nothing once grown
  const float prefixWidth = prefix.empty() ? 0.0f : layout.PreferredWidth(single, prefix);
  const float lineWidth = whole.empty() ? 0.0f : layout.PreferredWidth(single, whole);
  // The spare width is shared out by the alignment before the prefix is added. In a rectangle 200
  // wide starting at 0, a centred line of width 100 starts at 50, and a prefix of 30 puts the
  // caret at 80.
  place.x = s.rect.x + (s.rect.width - lineWidth) * s.alignX + prefixWidth;
  // Line heights from a layout of the whole text (a space where a line is empty, so it has a height).
  std::string all = Encode(shown);
  if (all.empty() || all.back() == '\n') all += ' ';
  layout.Generate(s, all);
  const std::vector<TextLine>& lines = layout.lines();
  if (lines.empty()) {
    // With no lines to measure, the caret is one font size high at the top of the rectangle.
    place.top = s.rect.yMax();
    place.bottom = place.top - static_cast<float>(s.fontSize);
    return place;
  }
  // Falls back to the last line if the layout produced fewer lines than there are line breaks.
  const TextLine& line = lines[std::min<size_t>(static_cast<size_t>(lineIndex), lines.size() - 1)];
  place.top = line.top;
  place.bottom = line.top - std::max(line.height, static_cast<float>(s.fontSize));
  return place;
}

bool InputField::caretVisible() const noexcept {
  if (!focused_ || caretAnchor_ != caretFocus_) return false;
  if (caretBlinkRate_ <= 0) return true;
  // One full on and off cycle. At a rate of 2 it lasts half a second and the caret shows for the
  // first quarter; a rate of zero or less, handled above, means a steady caret.
  const double period = 1.0 / caretBlinkRate_;
  const double phase = std::fmod(std::max(0.0, Time::unscaledTime() - blinkStart_), period);
  return phase < period * 0.5;
}

void InputField::EnsureCaret() {
  // The caret is made on first use. Later calls stop here, so its rectangle is copied from the
  // label once, when the caret is created or adopted.
  if (caret_ && !VelmarObject::IsNull(caret_.Get())) return;
  Text* label = textComponent();
  if (!label || !sceneObject()) return;
  Transform* self = transform();
  // A copy of a field (Instantiate) brings its caret along: take that one.
  for (int32_t i = 0; i < self->childCount(); ++i) {
    Transform* child = self->GetChild(i);
    if (child->sceneObject() && child->sceneObject()->GetName() == kCaretName) {
      if (auto* c = child->sceneObject()->GetComponent<InputFieldCaret>()) {
        caret_ = Ref<InputFieldCaret>(c);
        break;
      }
    }
  }
  if (!caret_ || VelmarObject::IsNull(caret_.Get())) {
    Ref<SceneObject> o = SceneObject::Create(kCaretName);
    o->SetLayer(sceneObject()->layer());
    o->AddComponent<RectFrame>();
    o->transform()->SetParent(self, false);
    caret_ = Ref<InputFieldCaret>(o->AddComponent<InputFieldCaret>());
    // The caret must not catch the pointer, or presses on it would hit the caret object instead of
    // what lies behind it.
    caret_->SetRaycastTarget(false);
  }
  caret_->field = this;
  // Over the text's rectangle, drawn just before the text: the selection lies behind the letters.
  RectFrame* to = RectFrame::Of(caret_->transform());
  RectFrame* from = RectFrame::Of(label->transform());
  if (to && from) {
    // The anchors copied below are relative to the parent, so the caret has to share the label's
    // parent for them to give the same rectangle.
    if (label->transform()->parent() != self) to->SetParent(label->transform()->parent(), false);
    to->SetAnchorMin(from->anchorMin());
    to->SetAnchorMax(from->anchorMax());
    to->SetPivot(from->pivot());
    to->SetSizeDelta(from->sizeDelta());
    to->SetAnchoredPosition(from->anchoredPosition());
    to->SetSiblingIndex(from->GetSiblingIndex());
  }
}

void InputField::MarkCaretDirty() {
  // Before the first activation there is no caret and this does nothing, so setters can call it at
  // any time.
  if (caret_ && !VelmarObject::IsNull(caret_.Get())) caret_->SetVerticesDirty();
}

int32_t InputField::PositionAt(Vector2 screenPoint, const Camera* cam) const {
  Text* label = textComponent();
  if (!label) return 0;
  RectFrame* frame = RectFrame::Of(label->transform());
  Vector2 local;
  if (!frame || !RectFrameUtility::ScreenPointToLocalPointInRectangle(*frame, screenPoint, cam, local)) {
    // When the point cannot be mapped to the label, the caret stays where it is.
    return caretFocus_;
  }
  // The nearest caret stop on the line under the point (or the nearest line).
  const int32_t first = drawStart_;
  const int32_t n = first + static_cast<int32_t>(VisibleChars().size());
  int32_t best = first;
  float bestScore = 1e30f;
  for (int32_t i = first; i <= n; ++i) {
    const CaretPlace p = CaretPlaceOf(i);
    const float dy = local.y > p.top ? local.y - p.top : local.y < p.bottom ? p.bottom - local.y : 0.0f;
    // Vertical distance weighs ten thousand times more than horizontal, so the line is chosen
    // first and the column second. Being 1 unit off a line costs 10000, more than 300 units along
    // the right one. On equal scores the earlier position wins.
    const float score = dy * 1e4f + std::fabs(local.x - p.x);
    if (score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

// ---- life cycle and pointer ----

void InputField::Awake() {
  Selectable::Awake();
  if (Text* t = textComponent()) t->SetSupportRichText(false);
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputField::OnDisable() {
  if (focused_) {
    // Drops the focus directly rather than through EndEdit: the typed text stays and the end-edit
    // listeners are not called.
    focused_ = false;
    caretAnchor_ = caretFocus_;
  }
  MarkCaretDirty();
  Selectable::OnDisable();
}

void InputField::Update() {
  Selectable::Update();
  if (!focused_) return;
  EventSystem* es = EventSystem::current();
  if (!IsInteractable() || (es && es->currentSelectedGameObject() != sceneObject())) {
    DeactivateInputField();  // the player pressed somewhere else
    return;
  }
  ProcessKeyboard();
  // Asks for focus again because the keys just handled may have ended the editing. caretShown_
  // remembers the last phase, so the mesh is rebuilt when the blink flips and not every frame.
  if (focused_ && caretVisible() != caretShown_) {
    caretShown_ = !caretShown_;
    MarkCaretDirty();
  }
}

void InputField::OnPointerDown(PointerEventData& e) {
  // Read before the base class handles the press, so the answer describes the field as it was
  // before this press.
  const bool hadFocus = focused_;
  Selectable::OnPointerDown(e);
  if (e.button != PointerEventData::InputButton::Left || !hadFocus) return;
  // A press in a field that has the focus puts the caret there (the first click selects all instead).
  caretAnchor_ = caretFocus_ = PositionAt(e.position, e.pressEventCamera());
  blinkStart_ = Time::unscaledTime();
  // The label is not refreshed, so the visible text does not shift under the pointer.
  MarkCaretDirty();
}

void InputField::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  // Gives the focus on the first click. On later ones the field is already focused, so the caret
  // placed by OnPointerDown is kept.
  ActivateInputField();
}

void InputField::OnBeginDrag(PointerEventData& e) {
  dragging_ = focused_ && e.button == PointerEventData::InputButton::Left;
}

void InputField::OnDrag(PointerEventData& e) {
  if (!dragging_ || !focused_) return;
  // Only the focus end follows the pointer; the anchor stays where the press put it, and the text
  // between them is selected. PositionAt returns places inside the visible window, so a drag does
  // not scroll the line.
  caretFocus_ = PositionAt(e.position, e.pressEventCamera());
  MarkCaretDirty();
}

void InputField::OnEndDrag(PointerEventData&) { dragging_ = false; }

void InputField::DeclareFields(FieldTable& t) {
  t.Add("textComponent", &InputField::textComponent, &InputField::SetTextComponent);
  t.Add("placeholder", &InputField::placeholder, &InputField::SetPlaceholder);
  // The content type first: its preset may be refined by the four fields after it.
  t.Add("contentType", &InputField::contentType, &InputField::SetContentType);
  t.Add("lineType", &InputField::lineType, &InputField::SetLineType);
  t.Add("inputType", &InputField::inputType, &InputField::SetInputType);
  t.Add("keyboardType", &InputField::keyboardType, &InputField::SetKeyboardType);
  t.Add("characterValidation", &InputField::characterValidation, &InputField::SetCharacterValidation);
  t.Add("characterLimit", &InputField::characterLimit, &InputField::SetCharacterLimit);
  t.Add("readOnly", &InputField::readOnly, &InputField::SetReadOnly);
  t.Add("caretBlinkRate", &InputField::caretBlinkRate, &InputField::SetCaretBlinkRate);
  t.Add("caretWidth", &InputField::caretWidth, &InputField::SetCaretWidth);
  t.Add("caretColor", &InputField::caretColor, &InputField::SetCaretColor);
  t.Add("customCaretColor", &InputField::customCaretColor, &InputField::SetCustomCaretColor);
  t.Add("selectionColor", &InputField::selectionColor, &InputField::SetSelectionColor);
  t.Add("hideMobileInput", &InputField::shouldHideMobileInput, &InputField::SetShouldHideMobileInput);
  // The text comes last, after the type, validation and limit that decide what a field may hold.
  t.Add("text", &InputField::text, &InputField::SetTextWithoutNotify);
}

void InputField::ReleaseReferences() {
  // Cut before the reference is dropped, since the caret object may live on and would still point
  // at this field.
  if (caret_) caret_->field = nullptr;
  caret_ = {};
  textComponent_ = {};
  placeholder_ = {};
  // Validation and listener callbacks can hold references of their own, even back to this field,
  // so they are released along with the components.
  onValidateInput = nullptr;
  onValueChanged_.RemoveAllListeners();
  onEndEdit_.RemoveAllListeners();
  onSubmit_.RemoveAllListeners();
  Selectable::ReleaseReferences();
}

}  // namespace velmar
