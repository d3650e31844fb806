#include "engine/ui/Scrollbar.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UITestSupport.h"

namespace velmar {
namespace {

using test::UITest;

constexpr Vector2 kCentre{640, 360};

class ScrollbarTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    MakeEventSystem();
    canvas = MakeCanvas();
  }
  /// A scrollbar `size` large at `at` (from the screen centre), its handle stretched over a sliding area.
  Scrollbar* MakeBar(Vector2 size, Scrollbar::Direction direction, Vector2 at = {0, 0}) {
    Image* track = MakeElement(canvas->transform(), "bar", at, size);
    auto* bar = track->sceneObject()->AddComponent<Scrollbar>();
    Ref<SceneObject> area = SceneObject::Create("area");
    auto* a = area->AddComponent<RectFrame>();
    a->SetParent(track->transform(), false);
    a->SetAnchorMin({0, 0});
    a->SetAnchorMax({1, 1});
    a->SetSizeDelta({0, 0});
    Image* handle = MakeElement(area->transform(), "handle", {0, 0}, {0, 0});
    bar->SetHandleRect(RectFrame::Of(handle->transform()));
    bar->SetDirection(direction);
    bar->onValueChanged().AddListener([this](float v) { heard.push_back(v); });
    return bar;
  }

  Canvas* canvas = nullptr;
  std::vector<float> heard;
};

TEST_F(ScrollbarTest, TheHandleCoversSizeOfTheTrackAtValue) {
  struct Case {
    Scrollbar::Direction direction;
    float value, size;
    Vector2 anchorMin, anchorMax;
  };
  const Case cases[] = {
      {Scrollbar::Direction::LeftToRight, 0.0f, 0.25f, {0, 0}, {0.25f, 1}},
      {Scrollbar::Direction::LeftToRight, 1.0f, 0.25f, {0.75f, 0}, {1, 1}},
      {Scrollbar::Direction::LeftToRight, 0.5f, 0.5f, {0.25f, 0}, {0.75f, 1}},
      {Scrollbar::Direction::RightToLeft, 0.0f, 0.25f, {0.75f, 0}, {1, 1}},
      {Scrollbar::Direction::BottomToTop, 1.0f, 0.2f, {0, 0.8f}, {1, 1}},
      {Scrollbar::Direction::TopToBottom, 1.0f, 0.2f, {0, 0}, {1, 0.2f}},
      {Scrollbar::Direction::LeftToRight, 2.0f, 1.5f, {0, 0}, {1, 1}},  // both clamped
  };
  for (const Case& c : cases) {
    Scrollbar* bar = MakeBar({200, 20}, c.direction);
    bar->SetSize(c.size);
    bar->SetValue(c.value);
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.direction) << " " << c.value << " " << c.size);
    EXPECT_VEC2_NEAR(c.anchorMin, bar->handleRect()->anchorMin());
    EXPECT_VEC2_NEAR(c.anchorMax, bar->handleRect()->anchorMax());
    SceneObject::DestroyImmediate(bar->sceneObject());
  }
}

TEST_F(ScrollbarTest, StepsRoundTheValueAndOnlyChangesAreHeard) {
  Scrollbar* bar = MakeBar({200, 20}, Scrollbar::Direction::LeftToRight);
  bar->SetNumberOfSteps(5);  // 0, 0.25, 0.5, 0.75, 1
  bar->SetValue(0.3f);
  EXPECT_FLOAT_EQ(0.25f, bar->value());
  bar->SetValue(0.2f);  // the same step
  bar->SetValue(0.9f);
  EXPECT_FLOAT_EQ(1.0f, bar->value());
  EXPECT_EQ((std::vector<float>{0.25f, 1.0f}), heard);
}

TEST_F(ScrollbarTest, DraggingTheHandleMovesItWithTheFingerAndPressingBesideItPages) {
  Scrollbar* bar = MakeBar({200, 20}, Scrollbar::Direction::LeftToRight);
  bar->SetSize(0.5f);  // the handle is 100 wide; 100 units of travel
  bar->SetValue(0);    // handle over x 540 … 640
  heard.clear();
  Touch(0, TouchPhase::Began, kCentre + Vector2{-60, 0});
  Touch(0, TouchPhase::Moved, kCentre + Vector2{-35, 0});
  EXPECT_NEAR(0.25f, bar->value(), 1e-4f);
  Touch(0, TouchPhase::Moved, kCentre + Vector2{200, 0});
  EXPECT_FLOAT_EQ(1.0f, bar->value());
  Touch(0, TouchPhase::Ended, kCentre + Vector2{200, 0});
  // Now over 640 … 740: a press at 560 pages back by the handle's size at once, and on while it is held
  // there, until the handle is under the finger (over 540 … 640).
  heard.clear();
  Touch(0, TouchPhase::Began, kCentre + Vector2{-80, 0});
  EXPECT_GE(0.5f, bar->value());
  Frames(3);
  EXPECT_FLOAT_EQ(0.0f, bar->value());
  Touch(0, TouchPhase::Ended, kCentre + Vector2{-80, 0});
  EXPECT_EQ((std::vector<float>{0.5f, 0.0f}), heard);
  // A press beside the handle at the other end pages forward until the handle reaches it.
  Touch(0, TouchPhase::Began, kCentre + Vector2{95, 0});
  Frames(3);
  Touch(0, TouchPhase::Ended, kCentre + Vector2{95, 0});
  EXPECT_FLOAT_EQ(1.0f, bar->value());
}

// A scroll view with a vertical scrollbar: the bar shows how much of the content is in view and where,
// dragging it scrolls the content, and the view reports each move once per frame.
TEST_F(ScrollbarTest, AScrollViewDrivesItsScrollbarAndFollowsIt) {
  Image* view = MakeElement(canvas->transform(), "view", {0, 0}, {200, 200});
  auto* scroll = view->sceneObject()->AddComponent<ScrollView>();
  Ref<SceneObject> contentObject = SceneObject::Create("content");
  auto* content = contentObject->AddComponent<RectFrame>();
  content->SetParent(view->transform(), false);
  content->SetAnchorMin({0, 1});
  content->SetAnchorMax({1, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, 800});
  content->SetAnchoredPosition({0, 0});
  scroll->content = Ref<RectFrame>(content);
  scroll->horizontal = false;
  Scrollbar* bar = MakeBar({20, 200}, Scrollbar::Direction::BottomToTop, {150, 0});
  scroll->verticalScrollbar = Ref<Scrollbar>(bar);
  std::vector<Vector2> moves;
  scroll->onValueChanged().AddListener([&moves](Vector2 v) { moves.push_back(v); });
  Frames(1);
  EXPECT_FLOAT_EQ(0.25f, bar->size());
  EXPECT_FLOAT_EQ(1.0f, bar->value()) << "the content's top is in view";
  EXPECT_TRUE(moves.empty());

  bar->SetValue(0);  // as a drag of the handle would
  EXPECT_NEAR(600, content->anchoredPosition().y, 1e-3f) << "the content's bottom in view";
  Frames(1);
  ASSERT_EQ(1u, moves.size());
  EXPECT_NEAR(0, moves[0].y, 1e-4f);

  scroll->SetVerticalNormalizedPosition(0.5f);
  Frames(1);
  EXPECT_NEAR(300, content->anchoredPosition().y, 1e-3f);
  EXPECT_NEAR(0.5f, bar->value(), 1e-4f);
  ASSERT_EQ(2u, moves.size());
  Frames(2);
  EXPECT_EQ(2u, moves.size()) << "no move, no report";

  // A content that fits hides an auto-hiding bar.
  scroll->verticalScrollbarVisibility = ScrollView::ScrollbarVisibility::AutoHide;
  content->SetSizeDelta({0, 150});
  Frames(1);
  EXPECT_FALSE(bar->sceneObject()->activeSelf());
}

}  // namespace
}  // namespace velmar
