// InputField: a selectable the player types text into. A click gives it the keyboard focus (the first click
// selects all of its text); then the frame's keyboard events (Input::keyboardEvents: typed text from the
// window or an input file, and editing keys) edit the text at the caret: characters are checked by the
// character validation (or onValidateInput), the character limit holds, arrows, Home and End move the caret
// (with Shift they select), Backspace and Delete remove, Control+A selects all, Control+C, X and V copy, cut
// and paste (Clipboard; never a password's text), Enter ends a single-line field (onSubmit, then onEndEdit)
// or breaks the line of a multi-line one, Escape ends editing and restores the text it began with. A single
// line longer than its rectangle shows the part around the caret.
// The text shows in `textComponent` (as asterisks for passwords); `placeholder` shows while the text is
// empty. The caret and the selection are drawn by a child graphic ("Caret") the field makes for itself.
// Positions (caret, selection) count code points.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace velmar {

class FieldTable;
class InputField;

/// The on-screen keyboard a phone shows for a field. The numbers are fixed (templates and scripts store them).
enum class TouchScreenKeyboardType : int32_t {
  Default = 0,
  ASCIICapable = 1,
  NumbersAndPunctuation = 2,
  URL = 3,
  NumberPad = 4,
  PhonePad = 5,
  NamePhonePad = 6,
  EmailAddress = 7,
  NintendoNetworkAccount = 8,
  Social = 9,
  Search = 10,
};

/// Draws an input field's caret or selection over its text; made by the field, never by a template.
class InputFieldCaret : public MaskableGraphic {
  VELMAR_OBJECT(InputFieldCaret, MaskableGraphic)

 public:
  InputField* field = nullptr;  // the owner; cleared when it goes

 protected:
  void OnPopulateMesh(UIMeshBuilder& vh) override;
};

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  VELMAR_OBJECT(InputField, Selectable)

 public:
  static void DeclareFields(FieldTable& t);
  /// The numbers of these enumerations are fixed (templates and scripts store them).
  /// A content type is a preset of the four settings below it; setting one of those makes it Custom.
  enum class ContentType : int32_t {
    Standard = 0,
    Autocorrected = 1,
    IntegerNumber = 2,
    DecimalNumber = 3,
    Alphanumeric = 4,
    Name = 5,
    EmailAddress = 6,
    Password = 7,
    Pin = 8,
    Custom = 9,
  };
  enum class InputType : int32_t { Standard = 0, AutoCorrect = 1, Password = 2 };
  enum class CharacterValidation : int32_t {
    None = 0,
    Integer = 1,
    Decimal = 2,
    Alphanumeric = 3,
    Name = 4,
    EmailAddress = 5,
  };
  enum class LineType : int32_t { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };

  /// (text so far, position the character goes to, the character) → the character to insert, or 0 for none.
  using ValidateInput = std::function<char32_t(const std::string& text, int32_t pos, char32_t ch)>;

  ~InputField() override;

  /// UTF-8. Setting it keeps only what the validation and the character limit let through; the listeners of
  /// onValueChanged hear of a real change.
  [[nodiscard]] const std::string& text() const noexcept { return text_; }
  void SetText(const std::string& value) { SetTextInternal(value, true); }
  void SetTextWithoutNotify(const std::string& value) { SetTextInternal(value, false); }

  /// After every change of the text; main thread.
  [[nodiscard]] UIEvent<std::string>& onValueChanged() noexcept { return onValueChanged_; }
  /// When editing ends: Enter, Escape (after the text is restored) or the focus going elsewhere.
  [[nodiscard]] UIEvent<std::string>& onEndEdit() noexcept { return onEndEdit_; }
  /// When Enter ends a single-line or submitting multi-line field, before onEndEdit.
  [[nodiscard]] UIEvent<std::string>& onSubmit() noexcept { return onSubmit_; }
  /// Replaces the character validation when set.
  ValidateInput onValidateInput;

  [[nodiscard]] Text* textComponent() const noexcept;
  void SetTextComponent(Text* t);
  [[nodiscard]] Graphic* placeholder() const noexcept;
  void SetPlaceholder(Graphic* g);

  /// Longest text in code points; 0 for no limit. A lower limit cuts the text.
  [[nodiscard]] int32_t characterLimit() const noexcept { return characterLimit_; }
  void SetCharacterLimit(int32_t n);
  [[nodiscard]] ContentType contentType() const noexcept { return contentType_; }
  void SetContentType(ContentType t);
  [[nodiscard]] LineType lineType() const noexcept { return lineType_; }
  void SetLineType(LineType t);
  [[nodiscard]] InputType inputType() const noexcept { return inputType_; }
  void SetInputType(InputType t);
  [[nodiscard]] TouchScreenKeyboardType keyboardType() const noexcept { return keyboardType_; }
  void SetKeyboardType(TouchScreenKeyboardType t);
  [[nodiscard]] CharacterValidation characterValidation() const noexcept { return characterValidation_; }
  void SetCharacterValidation(CharacterValidation v);
  [[nodiscard]] bool multiLine() const noexcept { return lineType_ != LineType::SingleLine; }
  [[nodiscard]] bool readOnly() const noexcept { return readOnly_; }
  void SetReadOnly(bool on) noexcept { readOnly_ = on; }
  /// Shown for each character of a password (a code point).
  [[nodiscard]] char32_t asteriskChar() const noexcept { return asteriskChar_; }
  void SetAsteriskChar(char32_t c);
  /// Blinks per second; 0 keeps the caret on.
  [[nodiscard]] float caretBlinkRate() const noexcept { return caretBlinkRate_; }
  void SetCaretBlinkRate(float r) noexcept { caretBlinkRate_ = r < 0 ? 0 : r; }
  /// Canvas units, 1 … 5.
  [[nodiscard]] int32_t caretWidth() const noexcept { return caretWidth_; }
  void SetCaretWidth(int32_t w);
  /// The caret's colour when customCaretColor, else the text's colour is used.
  [[nodiscard]] Color caretColor() const noexcept { return caretColor_; }
  void SetCaretColor(Color c);
  [[nodiscard]] bool customCaretColor() const noexcept { return customCaretColor_; }
  void SetCustomCaretColor(bool on);
  [[nodiscard]] Color selectionColor() const noexcept { return selectionColor_; }
  void SetSelectionColor(Color c);
  /// Phones only: no text line above the on-screen keyboard. Kept for templates and scripts.
  [[nodiscard]] bool shouldHideMobileInput() const noexcept { return hideMobileInput_; }
  void SetShouldHideMobileInput(bool on) noexcept { hideMobileInput_ = on; }

  [[nodiscard]] bool isFocused() const noexcept { return focused_; }
  /// True when the last edit ended with Escape.
  [[nodiscard]] bool wasCanceled() const noexcept { return wasCanceled_; }
  /// Takes the keyboard focus (and selects the field in the event system); all of the text gets selected.
  void ActivateInputField();
  /// Ends editing (onEndEdit) and gives the focus up.
  void DeactivateInputField();
  /// Selects the field in the event system and takes the focus.
  void Select();

  /// The caret: where typing goes; the end of the selection that moves. Setting it empties the selection.
  [[nodiscard]] int32_t caretPosition() const noexcept { return caretFocus_; }
  void SetCaretPosition(int32_t p);
  /// The selection runs from its anchor (the end that stays) to its focus (the caret).
  [[nodiscard]] int32_t selectionAnchorPosition() const noexcept { return caretAnchor_; }
  void SetSelectionAnchorPosition(int32_t p);
  [[nodiscard]] int32_t selectionFocusPosition() const noexcept { return caretFocus_; }
  void SetSelectionFocusPosition(int32_t p);
  void MoveTextStart(bool shift);
  void MoveTextEnd(bool shift);
  /// Shows the text in the text component now instead of at the next update.
  void ForceLabelUpdate() { UpdateLabel(); }

  /// What the validation makes of `ch` at `pos` of `text` (with the current selection): the character or 0.
  [[nodiscard]] char32_t Validate(const std::u32string& text, int32_t pos, char32_t ch) const;
  /// The caret's place in the text component's local space: its x and the line's bottom and top.
  struct CaretPlace {
    float x = 0, bottom = 0, top = 0;
  };
  [[nodiscard]] CaretPlace CaretPlaceOf(int32_t position) const;
  /// True while the caret is drawn (focused, no selection, in the shown half of a blink).
  [[nodiscard]] bool caretVisible() const noexcept;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  /// A destroyed widget lets go of its listeners and of what it points at (its refs are accessor fields,
  /// which the base cannot clear): listeners that capture it would otherwise keep it alive.
  void ReleaseReferences() override;

 private:
  friend class InputFieldCaret;
  void SetTextInternal(const std::string& value, bool sendCallback);
  void EnforceContentType();
  void SetToCustom();
  void EnforceLimit();
  void ProcessKeyboard();
  /// One key; false when it ended editing (the rest of the frame's events are not for this field).
  bool KeyPressed(KeyCode key, bool shift, bool ctrl);
  void Append(const std::string& utf8);
  void Insert(char32_t c);
  void DeleteSelection();
  void Backspace();
  void ForwardDelete();
  void MoveCaret(int32_t to, bool shift);
  void MoveLine(int direction, bool shift);
  void SendValueChanged();
  void Submit();
  void EndEdit(bool canceled);
  void UpdateLabel();
  [[nodiscard]] std::u32string Chars() const;
  void SetChars(const std::u32string& c);
  [[nodiscard]] std::u32string DisplayedChars() const;
  /// The part of the shown text in the label: [drawStart_, drawEnd_) of DisplayedChars.
  [[nodiscard]] std::u32string VisibleChars() const;
  void UpdateWindow();
  [[nodiscard]] int32_t PositionAt(Vector2 screenPoint, const Camera* cam) const;
  void EnsureCaret();
  void MarkCaretDirty();
  [[nodiscard]] int32_t length() const;

  std::string text_;
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  int32_t characterLimit_ = 0;
  ContentType contentType_ = ContentType::Standard;
  LineType lineType_ = LineType::SingleLine;
  InputType inputType_ = InputType::Standard;
  TouchScreenKeyboardType keyboardType_ = TouchScreenKeyboardType::Default;
  CharacterValidation characterValidation_ = CharacterValidation::None;
  bool readOnly_ = false;
  char32_t asteriskChar_ = U'*';
  float caretBlinkRate_ = 0.85f;
  int32_t caretWidth_ = 1;
  Color caretColor_{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
  bool customCaretColor_ = false;
  Color selectionColor_{168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f};
  bool hideMobileInput_ = false;

  bool focused_ = false;
  bool wasCanceled_ = false;
  bool selectAllOnFocus_ = true;
  bool dragging_ = false;
  int32_t caretAnchor_ = 0;
  int32_t caretFocus_ = 0;
  int32_t drawStart_ = 0;  // the window of a single line longer than its rectangle
  int32_t drawEnd_ = 0;
  std::string originalText_;  // the text editing began with, for Escape
  double blinkStart_ = 0;
  bool caretShown_ = false;  // what the caret graphic drew last
  Ref<InputFieldCaret> caret_;
  UIEvent<std::string> onValueChanged_;
  UIEvent<std::string> onEndEdit_;
  UIEvent<std::string> onSubmit_;
};

}  // namespace velmar
