#include "engine/ui/InputField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Clipboard.h"
#include "tests/engine/ui/UITestSupport.h"

namespace velmar {
namespace {

using test::UITest;

constexpr Vector2 kCentre{640, 360};

class InputFieldTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    MakeEventSystem();
    canvas = MakeCanvas();
    Image* box = MakeElement(canvas->transform(), "field", {0, 0}, {300, 40});
    field = box->sceneObject()->AddComponent<InputField>();
    label = MakeElement<Text>(box->transform(), "text", {0, 0}, {280, 36});
    label->SetFontSize(20);
    label->SetRaycastTarget(false);
    placeholder = MakeElement<Text>(box->transform(), "placeholder", {0, 0}, {280, 36});
    placeholder->SetText("输入……");
    placeholder->SetRaycastTarget(false);
    field->SetTextComponent(label);
    field->SetPlaceholder(placeholder);
    field->onValueChanged().AddListener([this](const std::string& t) { changes.push_back(t); });
    field->onSubmit().AddListener([this](const std::string& t) { ends.push_back("submit:" + t); });
    field->onEndEdit().AddListener([this](const std::string& t) { ends.push_back("end:" + t); });
  }
  /// The keyboard events of one frame.
  static void Type(const std::string& text) {
    Input::QueueText(text);
    Frames(1);
  }
  static void Press(KeyCode key, bool shift = false) {
    if (shift) Input::QueueKey(KeyCode::LeftShift, true);
    Input::QueueKey(key, true);
    Frames(1);
    Input::QueueKey(key, false);
    if (shift) Input::QueueKey(KeyCode::LeftShift, false);
    Frames(1);
  }

  Canvas* canvas = nullptr;
  InputField* field = nullptr;
  Text* label = nullptr;
  Text* placeholder = nullptr;
  std::vector<std::string> changes;
  std::vector<std::string> ends;
};

TEST_F(InputFieldTest, CharacterValidationLetsThroughWhatEachKindAllows) {
  struct Case {
    InputField::ContentType type;
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {InputField::ContentType::IntegerNumber, "12a-3", "123"},
      {InputField::ContentType::IntegerNumber, "-12.5", "-125"},
      {InputField::ContentType::DecimalNumber, "1.2.3", "1.23"},
      {InputField::ContentType::DecimalNumber, "-.5-", "-.5"},
      {InputField::ContentType::Alphanumeric, "ab c_1é9", "abc19"},
      {InputField::ContentType::Name, "john o'neil", "John O'neil"},
      {InputField::ContentType::Name, " mARY  ann''", "Mary Ann'"},  // one apostrophe, never doubled
      {InputField::ContentType::EmailAddress, "a b@c@d..e", "ab@cd.e"},
      {InputField::ContentType::EmailAddress, "x+y_z@ex-ample.org", "x+y_z@ex-ample.org"},
      {InputField::ContentType::Standard, "任何 text!", "任何 text!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    field->SetContentType(c.type);
    field->SetTextWithoutNotify("");
    field->ActivateInputField();
    Type(c.typed);
    EXPECT_EQ(c.kept, field->text());
    field->DeactivateInputField();
    // A script's text passes the same rules, character by character.
    field->SetText(c.typed);
    EXPECT_EQ(c.kept, field->text());
  }
}

TEST_F(InputFieldTest, ContentTypesSetTheirPresetAndHandChangesMakeItCustom) {
  field->SetContentType(InputField::ContentType::Pin);
  EXPECT_EQ(InputField::InputType::Password, field->inputType());
  EXPECT_EQ(TouchScreenKeyboardType::NumberPad, field->keyboardType());
  EXPECT_EQ(InputField::CharacterValidation::Integer, field->characterValidation());
  field->SetText("42");
  EXPECT_EQ("**", label->text()) << "a password shows asterisks";
  field->SetCharacterValidation(InputField::CharacterValidation::Alphanumeric);
  EXPECT_EQ(InputField::ContentType::Custom, field->contentType());
  field->SetContentType(InputField::ContentType::Standard);
  EXPECT_EQ("42", label->text());
}

TEST_F(InputFieldTest, TheCaretAndTheSelectionEditTheText) {
  field->SetText("hello world");
  changes.clear();
  field->ActivateInputField();  // the first focus selects everything: typing replaces it
  EXPECT_EQ(0, field->selectionAnchorPosition());
  EXPECT_EQ(11, field->selectionFocusPosition());
  Type("abc");
  EXPECT_EQ("abc", field->text());
  Press(KeyCode::Home);
  Press(KeyCode::RightArrow);
  Press(KeyCode::End, true);  // selects "bc"
  EXPECT_EQ(1, field->selectionAnchorPosition());
  EXPECT_EQ(3, field->selectionFocusPosition());
  Press(KeyCode::Delete);
  EXPECT_EQ("a", field->text());
  Type("xyz");
  Press(KeyCode::LeftArrow);
  Press(KeyCode::LeftArrow);
  Press(KeyCode::Backspace);  // the x
  EXPECT_EQ("ayz", field->text());
  EXPECT_EQ(1, field->caretPosition());
  Type("中");
  EXPECT_EQ("a中yz", field->text());
  EXPECT_EQ(2, field->caretPosition()) << "positions count characters, not bytes";
  Press(KeyCode::LeftArrow, true);
  Press(KeyCode::LeftArrow, true);
  Press(KeyCode::RightArrow);  // collapses the selection to its right end
  EXPECT_EQ(2, field->caretPosition());
  EXPECT_EQ(2, field->selectionAnchorPosition());
  EXPECT_EQ((std::vector<std::string>{"a", "ab", "abc", "a", "ax", "axy", "axyz", "ayz", "a中yz"}), changes);
  EXPECT_FALSE(placeholder->enabled());
  Press(KeyCode::A);  // without Control a key is no edit (typed text comes as text)
  EXPECT_EQ("a中yz", field->text());
}

TEST_F(InputFieldTest, TheCharacterLimitHoldsForTypingAndForScripts) {
  field->SetCharacterLimit(5);
  field->ActivateInputField();
  Type("abcdefg");
  EXPECT_EQ("abcde", field->text());
  field->SetSelectionAnchorPosition(0);  // all selected: replacing works at the limit
  Type("xy");
  EXPECT_EQ("xy", field->text());
  field->SetText("123456789");
  EXPECT_EQ("12345", field->text());
  field->SetCharacterLimit(3);
  EXPECT_EQ("123", field->text());
  EXPECT_LE(field->caretPosition(), 3);
}

TEST_F(InputFieldTest, EnterSubmitsASingleLineFieldAndBreaksTheLineOfAMultiLineOne) {
  field->ActivateInputField();
  Type("hi");
  Press(KeyCode::Return);
  EXPECT_EQ((std::vector<std::string>{"submit:hi", "end:hi"}), ends);
  EXPECT_FALSE(field->isFocused());
  Type("more");
  EXPECT_EQ("hi", field->text()) << "an unfocused field takes no text";

  ends.clear();
  field->SetLineType(InputField::LineType::MultiLineNewline);
  field->ActivateInputField();
  Press(KeyCode::End);
  Press(KeyCode::Return);
  Type("there");
  EXPECT_EQ("hi\nthere", field->text());
  EXPECT_TRUE(ends.empty());
  Press(KeyCode::UpArrow);  // the same column of the line above, or its end
  EXPECT_EQ(2, field->caretPosition());
  // Escape ends editing and gives back the text it began with.
  Press(KeyCode::Escape);
  EXPECT_EQ("hi", field->text());
  EXPECT_TRUE(field->wasCanceled());
  EXPECT_EQ((std::vector<std::string>{"end:hi"}), ends);
}

TEST_F(InputFieldTest, AClickFocusesAPressElsewhereEndsEditing) {
  Frames(1);
  Touch(0, TouchPhase::Began, kCentre);
  Touch(0, TouchPhase::Ended, kCentre);
  EXPECT_TRUE(field->isFocused());
  Type("ok");
  EXPECT_EQ("ok", field->text());
  EXPECT_TRUE(field->caretVisible() || field->caretBlinkRate() > 0);
  // A second press places the caret where it lands: the far left is before the first character.
  Touch(0, TouchPhase::Began, kCentre - Vector2{140, 0});
  Touch(0, TouchPhase::Ended, kCentre - Vector2{140, 0});
  EXPECT_EQ(0, field->caretPosition());
  // A drag across the text selects what it passes over.
  Touch(0, TouchPhase::Began, kCentre - Vector2{140, 0});
  Touch(0, TouchPhase::Moved, kCentre + Vector2{100, 0});
  Touch(0, TouchPhase::Ended, kCentre + Vector2{100, 0});
  EXPECT_EQ(0, field->selectionAnchorPosition());
  EXPECT_EQ(2, field->selectionFocusPosition());
  Type("z");
  EXPECT_EQ("z", field->text());
  Touch(0, TouchPhase::Began, kCentre + Vector2{0, 200});  // nothing there
  Touch(0, TouchPhase::Ended, kCentre + Vector2{0, 200});
  Frames(1);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ((std::vector<std::string>{"end:z"}), ends);
}

TEST_F(InputFieldTest, TheCaretStandsAfterTheLastCharacterAndBlinks) {
  field->SetText("ab");
  field->ActivateInputField();
  field->SetCaretPosition(2);
  const InputField::CaretPlace start = field->CaretPlaceOf(0);
  const InputField::CaretPlace end = field->CaretPlaceOf(2);
  EXPECT_NEAR(-140, start.x, 0.5f) << "the text's left edge (upper-left aligned)";
  EXPECT_GT(end.x, start.x + 10);
  EXPECT_GT(end.top, end.bottom);
  EXPECT_TRUE(field->caretVisible());
  Frames(40);  // 0.8 s at 0.85 blinks per second: the hidden half
  EXPECT_FALSE(field->caretVisible());
}

TEST_F(InputFieldTest, ControlCXAndVCopyCutAndPasteThroughTheValidation) {
  Clipboard::Reset();
  auto chord = [](KeyCode key) {
    Input::QueueKey(KeyCode::LeftControl, true);
    Frames(1);
    Press(key);
    Input::QueueKey(KeyCode::LeftControl, false);
    Frames(1);
  };
  const auto c = static_cast<KeyCode>('c'), x = static_cast<KeyCode>('x'), v = static_cast<KeyCode>('v');
  field->SetText("12ab34");
  field->ActivateInputField();
  field->SetSelectionAnchorPosition(2);
  field->SetSelectionFocusPosition(4);
  chord(c);
  EXPECT_EQ("ab", Clipboard::Get());
  chord(x);
  EXPECT_EQ("1234", field->text());
  field->SetContentType(InputField::ContentType::IntegerNumber);
  Clipboard::Set("5z6\n7");
  chord(v);
  EXPECT_EQ("1256734", field->text()) << "the clipboard's digits at the caret, the rest refused";
  // A password's characters never leave the field.
  field->SetContentType(InputField::ContentType::Password);
  Clipboard::Set("kept");
  chord(static_cast<KeyCode>('a'));
  chord(c);
  EXPECT_EQ("kept", Clipboard::Get());
  Clipboard::Reset();
}

// A single line longer than its rectangle shows the part around the caret, and the caret stays inside it.
TEST_F(InputFieldTest, ALongSingleLineShowsTheWindowAroundTheCaret) {
  const std::string digits = "0123456789012345678901234567890123456789";  // wider than 280 units at size 20
  field->SetText(digits);
  field->ActivateInputField();
  field->MoveTextEnd(false);
  const std::string shownAtEnd = label->text();
  ASSERT_LT(shownAtEnd.size(), digits.size()) << "the whole line does not fit";
  EXPECT_EQ(digits.substr(digits.size() - shownAtEnd.size()), shownAtEnd) << "the window ends at the end";
  EXPECT_LE(field->CaretPlaceOf(field->caretPosition()).x, 140.5f) << "the caret is inside the rectangle";
  field->MoveTextStart(false);
  EXPECT_EQ(digits.substr(0, label->text().size()), label->text()) << "the window starts at the start";
  EXPECT_NEAR(-140, field->CaretPlaceOf(0).x, 0.5f);
  Press(KeyCode::RightArrow);  // inside the window: it stays
  EXPECT_EQ(digits.substr(0, label->text().size()), label->text());
  EXPECT_EQ("0", label->text().substr(0, 1));
  // Deleting at the end pulls the window back, never leaving room unused.
  field->MoveTextEnd(false);
  for (int i = 0; i < 35; ++i) Press(KeyCode::Backspace);
  EXPECT_EQ("01234", field->text());
  EXPECT_EQ("01234", label->text());
}

}  // namespace
}  // namespace velmar
