// A message-box view as the boot builds it from a template: a canvas with a panel, a text and two buttons
// listed by an ElementsMapper. Instantiated from JSON, it finds its elements by name, lays them out where
// their anchors say, and its buttons click through the event system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "host/HostTypes.h"
#include "host/script/ElementsMapper.h"
#include "host/ui/UIClickListener.h"
#include "tests/engine/ui/UITestSupport.h"

namespace game {
namespace {

using velmar::Rect;
using velmar::RectFrame;
using velmar::Ref;
using velmar::SceneObject;
using velmar::Template;
using velmar::TouchPhase;
using velmar::Vector2;
using velmar::Vector3;

// On the default 1280 × 720 screen, at the reference resolution: canvas units are pixels.
// The panel (600 × 300) sits in the screen's middle: x 340 … 940, y 210 … 510. The confirm button is pinned
// 50 × 30 from the panel's lower-left corner, the cancel button as far from its lower-right one.
constexpr const char* kMessageBox = R"({
  "name": "FixedMessageBox",
  "transform": {"kind": "RectFrame"},
  "components": [
    {"type": "Canvas", "fields": {"sortingOrder": 10}},
    {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
                                        "screenMatchMode": "MatchWidthOrHeight", "matchWidthOrHeight": 1}},
    {"type": "ElementsMapper", "fields": {
      "Panels": [{"path": "panel"}],
      "Elements": [
        {"Name": "infoText", "SceneObject": {"id": "info"}},
        {"Name": "btnConfirm", "SceneObject": {"path": "panel/btnConfirm"}},
        {"Name": "btnCancel", "SceneObject": {"path": "panel/btnCancel"}}
      ]}}
  ],
  "children": [{
    "name": "panel",
    "transform": {"kind": "RectFrame", "sizeDelta": [600, 300]},
    "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0.5]}}],
    "children": [
      {"name": "text", "id": "info",
       "transform": {"kind": "RectFrame", "anchoredPosition": [0, -10], "sizeDelta": [-40, -20],
                     "anchorMin": [0, 0.5], "anchorMax": [1, 1]},
       "components": [{"type": "Text", "fields": {"text": "网络异常，是否重试？", "fontSize": 28,
                                                   "alignment": "MiddleCenter", "raycastTarget": false}}]},
      {"name": "btnConfirm",
       "transform": {"kind": "RectFrame", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                     "sizeDelta": [200, 80], "anchoredPosition": [50, 30]},
       "components": [{"type": "Image"}, {"type": "UIClickListener"}]},
      {"name": "btnCancel",
       "transform": {"kind": "RectFrame", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                     "sizeDelta": [200, 80], "anchoredPosition": [-50, 30]},
       "components": [{"type": "Image"}, {"type": "UIClickListener"}]}
    ]
  }]
})";

class UITemplateTest : public velmar::test::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    RegisterHostTypes();
    UIClickListener::ResetStatics();
    MakeEventSystem();
    std::string error;
    Ref<Template> t = Template::Parse(std::string_view(kMessageBox), &error);
    ASSERT_TRUE(t.Get()) << error;
    t->SetName("ui/FixedMessageBox");
    view = velmar::Instantiate(*t, nullptr, false, &error);
    ASSERT_TRUE(view.Get()) << error;
    Frames(1);
  }
  void TearDown() override {
    UIClickListener::ResetStatics();
    UITest::TearDown();
  }
  /// Plays one touch on finger 0: began at the first point, moved through the others, ended at the last.
  static void Tap(const std::vector<Vector2>& points) {
    Touch(0, TouchPhase::Began, points.front());
    for (size_t i = 1; i + 1 < points.size(); ++i) Touch(0, TouchPhase::Moved, points[i]);
    Touch(0, TouchPhase::Ended, points.back());
  }
  ElementsMapper* mapper() const { return view->GetComponent<ElementsMapper>(); }

  Ref<SceneObject> view;
};

TEST_F(UITemplateTest, TheMapperFindsTheElementsTheTemplateLists) {
  ElementsMapper* m = mapper();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(view->GetName(), "FixedMessageBox(Clone)");
  EXPECT_EQ(m->panelCount(), 1);
  EXPECT_EQ(m->GetPanel(0), view->transform()->Find("panel")->sceneObject());
  SceneObject* confirm = m->GetElement("btnConfirm");
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->transform()->parent()->sceneObject()->GetName(), "panel");
  EXPECT_NE(m->GetElement(&UIClickListener::StaticType(), "btnCancel"), nullptr);
  auto* info = dynamic_cast<velmar::Text*>(m->GetElement(&velmar::Text::StaticType(), "infoText"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->text(), "网络异常，是否重试？");
  EXPECT_EQ(info->alignment(), velmar::TextAnchor::MiddleCenter);
  EXPECT_FALSE(info->raycastTarget());
  EXPECT_EQ(m->GetElement("missing"), nullptr);
}

TEST_F(UITemplateTest, ElementsAreLaidOutByTheirAnchorsInTheScaledCanvas) {
  const auto* root = RectFrame::Of(view->transform());
  EXPECT_EQ(root->rect(), (Rect{-640, -360, 1280, 720}));
  ElementsMapper* m = mapper();
  // The text fills the panel's upper half less its margins, 10 units below the half's middle.
  const auto* text = RectFrame::Of(m->GetElement("infoText")->transform());
  EXPECT_EQ(text->rect(), (Rect{-280, -65, 560, 130}));
  EXPECT_VEC3_NEAR((Vector3{0, 65, 0}), text->localPosition());
  EXPECT_VEC2_NEAR((Vector2{0, -10}), text->anchoredPosition());
  struct Case {
    const char* name;
    Vector3 lowerLeft, upperRight;  // world corners: screen pixels on an overlay canvas
  };
  const Case cases[] = {{"btnConfirm", {390, 240, 0}, {590, 320, 0}}, {"btnCancel", {690, 240, 0}, {890, 320, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto corners = RectFrame::Of(m->GetElement(c.name)->transform())->GetWorldCorners();
    EXPECT_VEC3_NEAR(c.lowerLeft, corners[0]);
    EXPECT_VEC3_NEAR(c.upperRight, corners[2]);
  }
}

TEST_F(UITemplateTest, TheButtonsClickThroughTheEventSystem) {
  ElementsMapper* m = mapper();
  std::vector<std::string> clicks;
  for (const char* name : {"btnConfirm", "btnCancel"}) {
    UIClickListener* l = UIClickListener::Get(m->GetElement(name));
    l->onClick = [&clicks, name] { clicks.push_back(std::string(name) + "@" + UIClickListener::target->GetName()); };
  }
  Tap({{490, 280}, {490, 280}});              // confirm
  Tap({{790, 280}, {795, 282}});              // cancel, released a little off the press
  Tap({{490, 280}, {790, 280}, {790, 280}});  // pressed on confirm, released on cancel: neither
  Tap({{640, 420}, {640, 420}});              // the text lets the pointer through to the panel: neither
  Tap({{100, 100}, {100, 100}});              // outside the panel
  EXPECT_EQ(clicks, (std::vector<std::string>{"btnConfirm@btnConfirm", "btnCancel@btnCancel"}));
  ASSERT_TRUE(UIClickListener::eventData.Get());
  EXPECT_VEC2_NEAR((Vector2{790, 280}), UIClickListener::eventData->position);
  EXPECT_EQ(UIClickListener::target.Get(), m->GetElement("btnConfirm"));  // the listener that handled the drag
}

}  // namespace
}  // namespace game
