// The value controls on the screen: a toggle's two looks, a slider's fill, an input field's caret and
// selection. The controls draw through the graphics they are made of (and the field's own caret graphic).
#include <gtest/gtest.h>

#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace velmar::test {
namespace {

class WidgetDraw : public RenderTest {
 protected:
  static Image* Panel(Transform* parent, const std::string& name, Color32 c, Vector2 center, Vector2 size) {
    Image* img = MakeElement<Image>(parent, name, center, size);
    img->SetColor(c.ToColor());
    return img;
  }
  static RectFrame* Fill(Transform* parent, const std::string& name) {
    Ref<SceneObject> o = SceneObject::Create(name);
    auto* r = o->AddComponent<RectFrame>();
    r->SetParent(parent, false);
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetSizeDelta({0, 0});
    return r;
  }
};

TEST_F(WidgetDraw, AToggleShowsItsCheckMarkOnlyWhileOn) {
  Canvas* canvas = MakeCanvas();
  Image* box = Panel(canvas->transform(), "toggle", kWhite, {0, 0}, {24, 24});
  auto* toggle = box->sceneObject()->AddComponent<Toggle>();
  toggle->SetTransition(Selectable::Transition::None);
  toggle->SetGraphic(Panel(box->transform(), "check", kGreen, {0, 0}, {12, 12}));
  Picture off = Draw();
  EXPECT_PIXEL(off, 32, 32, kWhite);
  EXPECT_PIXEL(off, 22, 32, kWhite);
  toggle->SetIsOn(true);
  Picture on = Draw();
  EXPECT_PIXEL(on, 32, 32, kGreen);
  EXPECT_PIXEL(on, 22, 32, kWhite);
}

TEST_F(WidgetDraw, ASlidersFillCoversItsValueOfTheTrack) {
  Canvas* canvas = MakeCanvas();
  Image* track = Panel(canvas->transform(), "slider", kBlue, {0, 0}, {40, 8});  // x 12 … 52
  auto* slider = track->sceneObject()->AddComponent<Slider>();
  slider->SetTransition(Selectable::Transition::None);
  RectFrame* fill = Fill(Fill(track->transform(), "area"), "fill");
  fill->sceneObject()->AddComponent<Image>()->SetColor(kRed.ToColor());
  slider->SetFillRect(fill);
  slider->SetValue(0.25f);  // x 12 … 22
  Picture quarter = Draw();
  EXPECT_PIXEL(quarter, 14, 32, kRed);
  EXPECT_PIXEL(quarter, 24, 32, kBlue);
  slider->SetDirection(Slider::Direction::RightToLeft);  // x 42 … 52
  Picture mirrored = Draw();
  EXPECT_PIXEL(mirrored, 14, 32, kBlue);
  EXPECT_PIXEL(mirrored, 50, 32, kRed);
}

TEST_F(WidgetDraw, AFocusedInputFieldDrawsItsSelectionAndThenItsCaret) {
  Canvas* canvas = MakeCanvas();
  Image* box = Panel(canvas->transform(), "field", kWhite, {0, 0}, {60, 24});  // x 2 … 62, y 20 … 44
  auto* field = box->sceneObject()->AddComponent<InputField>();
  field->SetTransition(Selectable::Transition::None);
  Text* label = MakeElement<Text>(box->transform(), "text", {0, 0}, {56, 20});
  label->SetFontSize(14);
  label->SetColor(Color::black());
  field->SetTextComponent(label);
  field->SetText("ab");
  field->SetSelectionColor(kMagenta.ToColor());
  field->SetCustomCaretColor(true);
  field->SetCaretColor(kBlue.ToColor());
  field->SetCaretWidth(2);
  field->ActivateInputField();  // everything selected
  Picture selected = Draw();
  // The highlight lies over the letters' line from the text's left edge (x 4) on, behind the letters.
  EXPECT_PIXEL(selected, 5, 38, kMagenta);
  EXPECT_PIXEL(selected, 40, 38, kWhite);  // past the text, no highlight
  field->SetCaretPosition(0);
  Picture caret = Draw();
  EXPECT_PIXEL(caret, 4, 38, kBlue);
  EXPECT_PIXEL(caret, 5, 38, kBlue);
  EXPECT_PIXEL(caret, 8, 38, kWhite);
  field->DeactivateInputField();
  Picture unfocused = Draw();
  EXPECT_PIXEL(unfocused, 4, 38, kWhite);
}

}  // namespace
}  // namespace velmar::test
