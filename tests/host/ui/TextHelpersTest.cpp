// The emoji filter of input fields and the vertical gradient of UI graphics.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "host/ui/Gradient.h"
#include "host/ui/LimitPhoneEmoij.h"
#include "tests/engine/ui/UITestSupport.h"

namespace game {
namespace {

using velmar::Color32;

class TextHelpersTest : public velmar::test::UITest {};

TEST_F(TextHelpersTest, LimitPhoneEmoijReplacesSurrogatesAndCharactersBeyondThePlane) {
  struct Case {
    char32_t in, out;
  };
  const Case cases[] = {
      {U'a', U'a'},     {U'中', U'中'},   {0xD7FF, 0xD7FF}, {0xD800, 0xFFFD},  {0xD83D, 0xFFFD},
      {0xDFFF, 0xFFFD}, {0xE000, 0xE000}, {0xFFFF, 0xFFFF}, {0x10000, 0xFFFD}, {0x1F600, 0xFFFD},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<uint32_t>(c.out), static_cast<uint32_t>(LimitPhoneEmoij::onValidateInput("", 0, c.in)))
        << std::hex << static_cast<uint32_t>(c.in);
  }
}

TEST_F(TextHelpersTest, LimitPhoneEmoijFiltersWhatIsTypedIntoItsField) {
  MakeEventSystem();
  velmar::Canvas* canvas = MakeCanvas();
  auto* box = MakeElement(canvas->transform(), "field", {0, 0}, {300, 40});
  auto* field = box->sceneObject()->AddComponent<velmar::InputField>();
  auto* text = MakeElement<velmar::Text>(field->transform(), "text", {0, 0}, {300, 40});
  field->SetTextComponent(text);
  auto* filter = field->sceneObject()->AddComponent<LimitPhoneEmoij>();
  Frames(1);
  EXPECT_EQ(field, filter->input.Get()) << "took the field on its object";
  field->Select();
  Frames(1);
  velmar::Input::QueueText(
      "a\xF0\x9F\x98\x80"
      "b");  // a 😀 b
  Frames(2);
  EXPECT_EQ(
      "a\xEF\xBF\xBD"
      "b",
      field->text());
}

TEST_F(TextHelpersTest, GradientSplitsEachQuadAtItsPositionFromTheTop) {
  velmar::Canvas* canvas = MakeCanvas();
  auto* image = MakeElement<velmar::Image>(canvas->transform(), "bar", {0, 0}, {100, 100});  // y −50 … 50
  auto* g = image->sceneObject()->AddComponent<Gradient>();
  g->topColor = {255, 0, 0, 255};
  g->bottomColor = {0, 0, 255, 255};
  struct Case {
    float position, smoothDegree;
    float bendY;
    Color32 mid;
  };
  const Case cases[] = {
      {0.5f, 0.5f, 0.0f, {127, 0, 127, 255}},
      {0.25f, 0.5f, 25.0f, {127, 0, 127, 255}},
      {0.5f, 0.0f, 0.0f, {255, 0, 0, 255}},    // the bend is the top colour: flat above, fading below
      {2.0f, 1.0f, -50.0f, {0, 0, 255, 255}},  // clamped to the bottom edge
  };
  for (const Case& c : cases) {
    g->position = c.position;
    g->smoothDegree = c.smoothDegree;
    g->Apply();
    Frames(1);
    const auto& v = image->mesh().vertices;
    ASSERT_EQ(8u, v.size()) << "two quads for the one";
    // Upper quad: bend left, top left, top right, bend right; lower: bottom left, bend left, bend right,
    // bottom right.
    EXPECT_EQ(c.mid, v[0].color);
    EXPECT_EQ(g->topColor, v[1].color);
    EXPECT_EQ(g->topColor, v[2].color);
    EXPECT_EQ(g->bottomColor, v[4].color);
    EXPECT_EQ(g->bottomColor, v[7].color);
    EXPECT_NEAR(c.bendY, v[0].position.y, 1e-4) << c.position;
    EXPECT_NEAR(c.bendY, v[3].position.y, 1e-4);
    EXPECT_NEAR(50.0f, v[1].position.y, 1e-4);
    EXPECT_NEAR(-50.0f, v[4].position.y, 1e-4);
    EXPECT_NEAR(1.0f - velmar::Mathf::Clamp01(c.position), v[0].uv0.y, 1e-4) << "the uv follows";
  }

  g->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(4u, image->mesh().vertices.size()) << "switched off: the plain quad again";
}

}  // namespace
}  // namespace game
