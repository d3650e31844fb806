#include "engine/ui/GraphicRaycaster.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UITestSupport.h"

namespace velmar {
namespace {

using test::UITest;

class GraphicRaycasterTest : public UITest {};

// Who is hit at the screen centre, for scenes of overlapping elements.
TEST_F(GraphicRaycasterTest, FrontMostElementWins) {
  struct Scene {
    Canvas* canvas;
    Image* back;   // first child of the canvas
    Image* front;  // its later sibling, drawn over it
  };
  struct Case {
    const char* name;
    std::function<void(Scene&)> setup;
    const char* expected;  // name of the first hit, "" for none
  };
  auto group = [](Component* c) { return c->sceneObject()->AddComponent<CanvasGroup>(); };
  const Case cases[] = {
      {"the later sibling is in front", [](Scene&) {}, "front"},
      {"a child is in front of its parent",
       [](Scene& s) {
         MakeElement(s.back->transform(), "child of back", {0, 0}, {10, 10});
         s.front->SetRaycastTarget(false);
       },
       "child of back"},
      {"raycastTarget off lets the ray through", [](Scene& s) { s.front->SetRaycastTarget(false); }, "back"},
      {"a disabled graphic is not hit", [](Scene& s) { s.front->SetEnabled(false); }, "back"},
      {"a group that does not block rays lets it through", [&](Scene& s) { group(s.front)->SetBlocksRaycasts(false); },
       "back"},
      {"a non-blocking group on an ancestor lets it through",
       [&](Scene& s) {
         Image* holder = MakeElement(s.canvas->transform(), "holder", {0, 0}, {1, 1});
         holder->SetRaycastTarget(false);
         s.front->transform()->SetParent(holder->transform(), false);
         group(holder)->SetBlocksRaycasts(false);
       },
       "back"},
      {"ignoreParentGroups shields from a non-blocking ancestor group",
       [&](Scene& s) {
         Image* holder = MakeElement(s.canvas->transform(), "holder", {0, 0}, {1, 1});
         holder->SetRaycastTarget(false);
         s.front->transform()->SetParent(holder->transform(), false);
         group(holder)->SetBlocksRaycasts(false);
         group(s.front)->SetIgnoreParentGroups(true);
       },
       "front"},
      {"a non-interactable group still blocks the ray", [&](Scene& s) { group(s.front)->SetInteractable(false); },
       "front"},
      {"a disabled group has no say",
       [&](Scene& s) {
         CanvasGroup* g = group(s.front);
         g->SetBlocksRaycasts(false);
         g->SetEnabled(false);
       },
       "front"},
      {"a canvas with a higher sorting order is in front, whatever the hierarchy",
       [](Scene& s) {
         s.canvas->SetSortingOrder(1);
         Canvas* under = MakeCanvas("under", 0);
         MakeElement(under->transform(), "later but lower", {0, 0}, {50, 50});
       },
       "front"},
      {"a nested canvas with its own sorting order",
       [](Scene& s) {
         auto* nested = s.back->sceneObject()->AddComponent<Canvas>();
         nested->SetOverrideSorting(true);
         nested->SetSortingOrder(3);
       },
       "back"},
      {"a nested canvas without override sorts with its parent",
       [](Scene& s) { s.back->sceneObject()->AddComponent<Canvas>()->SetSortingOrder(3); }, "front"},
      {"an inactive element is not hit", [](Scene& s) { s.front->sceneObject()->SetActive(false); }, "back"},
      {"nothing outside the elements",
       [](Scene& s) {
         s.back->rectFrame()->SetAnchoredPosition({300, 0});
         s.front->rectFrame()->SetAnchoredPosition({-300, 0});
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player::Reset();
    Scene s;
    s.canvas = MakeCanvas("canvas");
    s.back = MakeElement(s.canvas->transform(), "back", {0, 0}, {100, 100});
    s.front = MakeElement(s.canvas->transform(), "front", {0, 0}, {100, 100});
    c.setup(s);
    Frames(1);
    std::vector<RaycastResult> hits = GraphicRaycaster::RaycastAll({640, 360});
    EXPECT_EQ(std::string(c.expected), hits.empty() ? std::string() : hits.front().sceneObject->GetName());
  }
}

TEST_F(GraphicRaycasterTest, ReportsEveryHitFrontToBackWithItsCanvas) {
  Canvas* canvas = MakeCanvas("canvas", 2);
  Image* back = MakeElement(canvas->transform(), "back", {0, 0}, {100, 100});
  MakeElement(back->transform(), "mid", {0, 0}, {50, 50});
  MakeElement(canvas->transform(), "front", {0, 0}, {20, 20});
  Frames(1);
  std::vector<RaycastResult> hits = GraphicRaycaster::RaycastAll({645, 365});
  ASSERT_EQ(3u, hits.size());
  EXPECT_EQ("front", hits[0].sceneObject->GetName());
  EXPECT_EQ("mid", hits[1].sceneObject->GetName());
  EXPECT_EQ("back", hits[2].sceneObject->GetName());
  EXPECT_GT(hits[0].depth, hits[1].depth);
  EXPECT_EQ(2, hits[0].sortingOrder);
  EXPECT_EQ(canvas, hits[0].canvas.Get());
  EXPECT_EQ(nullptr, hits[0].eventCamera.Get());
  EXPECT_VEC2_NEAR(Vector2(645, 365), Vector2(hits[0].worldPosition));
}

}  // namespace
}  // namespace velmar
