// The paging scroll view: the slide to the nearest item boundary in the direction of the last drag, the item
// scales by distance from the centre, and a real drag through the event system coming to rest on a page.
#include "host/ui/PageScrollView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/UITestSupport.h"

namespace game {
namespace {

using velmar::RectFrame;
using velmar::SceneObject;
using velmar::TouchPhase;
using velmar::Vector2;
using velmar::Vector3;

class PageScrollViewTest : public velmar::test::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    MakeEventSystem();
    canvas = MakeCanvas();
    // A 420-wide viewport at the screen centre (x 430 … 850) over five 420-wide pages.
    velmar::Image* view = MakeElement(canvas->transform(), "pages", {0, 0}, {420, 416});
    pages = view->sceneObject()->AddComponent<PageScrollView>();
    pages->vertical = false;
    velmar::Image* c = MakeElement(view->transform(), "content", {0, 0}, {2100, 416});
    content = RectFrame::Of(c->transform());
    content->SetAnchorMin({0, 0.5f});
    content->SetAnchorMax({0, 0.5f});
    content->SetPivot({0, 0.5f});
    content->SetAnchoredPosition({0, 0});
    pages->content = velmar::Ref<RectFrame>(content);
    for (int i = 0; i < 5; ++i) {
      velmar::Image* item = MakeElement(c->transform(), "item" + std::to_string(i), {0, 0}, {400, 400});
      RectFrame* f = RectFrame::Of(item->transform());
      f->SetAnchorMin({0, 0.5f});
      f->SetAnchorMax({0, 0.5f});
      f->SetAnchoredPosition({210.0f + 420.0f * static_cast<float>(i), 0});
      items[i] = f;
    }
    Frames(1);
  }
  /// Frames until the slide ends (at most 10 s).
  void Settle() {
    for (int i = 0; i < 500 && (pages->moving || pages->velocity().x != 0); ++i) Frames(1);
  }

  velmar::Canvas* canvas = nullptr;
  PageScrollView* pages = nullptr;
  RectFrame* content = nullptr;
  RectFrame* items[5] = {};
};

TEST_F(PageScrollViewTest, SlidesToTheNextBoundaryInTheDirectionOfTheLastDrag) {
  struct Case {
    float dragX;  // content movement of the last drag event
    float expectedX;
  };
  for (const Case c : {Case{-5, -840}, Case{5, -420}}) {
    SCOPED_TRACE(c.dragX);
    content->SetAnchoredPosition({-500, 0});
    pages->moveDir = {c.dragX, 0};
    Frames(1);
    EXPECT_TRUE(pages->moving);
    EXPECT_FLOAT_EQ(c.expectedX, pages->moveTarget.x);
    Settle();
    EXPECT_FALSE(pages->moving);
    EXPECT_FLOAT_EQ(c.expectedX, content->anchoredPosition().x) << "the glide reaches the boundary exactly";
  }
  // On a boundary already: nothing to do.
  pages->moveDir = {-5, 0};
  content->SetAnchoredPosition({-840, 0});
  Frames(1);
  EXPECT_FALSE(pages->moving);
}

TEST_F(PageScrollViewTest, ItemsScaleByTheirDistanceFromTheViewportCentre) {
  // The centre is at 210 from the content's start: items at 0, 150, 300 and 420 units from it.
  items[1]->SetAnchoredPosition({360, 0});
  items[2]->SetAnchoredPosition({510, 0});
  pages->ScaleItems();
  EXPECT_NEAR(1.1f, items[0]->localScale().x, 1e-5f);
  EXPECT_NEAR(1.05f, items[1]->localScale().x, 1e-5f);
  EXPECT_NEAR(1.0f, items[2]->localScale().x, 1e-5f);
  EXPECT_NEAR(1.0f, items[3]->localScale().x, 1e-5f);
  EXPECT_NEAR(1.1f, items[0]->localScale().y, 1e-5f);
  // Scrolled by one page, the second page is in the middle.
  content->SetAnchoredPosition({-420, 0});
  items[1]->SetAnchoredPosition({630, 0});
  pages->ScaleItems();
  EXPECT_NEAR(1.1f, items[1]->localScale().x, 1e-5f);
}

TEST_F(PageScrollViewTest, ALeftwardFlickComesToRestOnALaterPage) {
  const Vector2 start{800, 360};
  Touch(0, TouchPhase::Began, start);
  for (int i = 1; i <= 10; ++i) Touch(0, TouchPhase::Moved, start + Vector2{-30.0f * i, 0});
  EXPECT_TRUE(pages->dragging);
  EXPECT_LT(pages->moveDir.x, 0);
  Touch(0, TouchPhase::Ended, start + Vector2{-300, 0});
  EXPECT_FALSE(pages->dragging);
  EXPECT_LT(pages->velocity().x, 0) << "the release keeps the content gliding";
  Settle();
  const float x = content->anchoredPosition().x;
  EXPECT_LE(x, -420.0f) << "a flick of 300 units toward later items ends on a later page";
  EXPECT_FLOAT_EQ(0.0f, std::fmod(x, 420.0f));
  EXPECT_FALSE(pages->moving);
}

}  // namespace
}  // namespace game
