#include "engine/ui/RectFrame.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectFrameUtility.h"
#include "tests/engine/ui/UITestSupport.h"

namespace velmar {
namespace {

using test::UITest;

RectFrame* MakeFrame(const std::string& name, Transform* parent = nullptr) {
  Ref<SceneObject> o = SceneObject::Create(name);
  if (parent) o->transform()->SetParent(parent, false);
  return o->AddComponent<RectFrame>();
}

void ExpectNear2(Vector2 expected, Vector2 actual, const std::string& what) {
  EXPECT_NEAR(expected.x, actual.x, 1e-3f) << what;
  EXPECT_NEAR(expected.y, actual.y, 1e-3f) << what;
}

class RectFrameTest : public UITest {};

TEST_F(RectFrameTest, LaysOutUnderParentsWithDifferentAnchorsAndPivots) {
  struct Case {
    const char* name;
    Vector2 parentPivot;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Vector2 worldMin, worldMax;  // corners of the child in world space
  };
  // The parent is 200 × 100 with its pivot at the world origin.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 20}, {0, 0}, {-25, -10}, {25, 10}},
      {"bottom-left corner", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {50, 20}, {10, 5}, {-90, -45}, {-40, -25}},
      {"stretched with margins", {0.5f, 0.5f}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, {-90, -45}, {90, 45}},
      {"top-right corner", {0.5f, 0.5f}, {1, 1}, {1, 1}, {1, 1}, {30, 30}, {-5, -5}, {65, 15}, {95, 45}},
      {"parent pivot bottom-left",
       {0, 0},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {50, 20},
       {0, 0},
       {75, 40},
       {125, 60}},
      {"horizontal stretch, pivot at bottom",
       {0.5f, 0.5f},
       {0, 0.5f},
       {1, 0.5f},
       {0.5f, 0},
       {0, 40},
       {0, 10},
       {-100, 10},
       {100, 50}},
      {"parent pivot top-right, child at its left edge",
       {1, 1},
       {0, 0.5f},
       {0, 0.5f},
       {0, 0.5f},
       {20, 20},
       {0, 0},
       {-200, -60},
       {-180, -40}},
  };
  for (const Case& c : cases) {
    RectFrame* parent = MakeFrame(std::string("parent ") + c.name);
    parent->SetSizeDelta({200, 100});
    parent->SetPivot(c.parentPivot);
    parent->SetPosition(Vector3::zero());
    RectFrame* child = MakeFrame("child", parent);
    child->SetAnchorMin(c.anchorMin);
    child->SetAnchorMax(c.anchorMax);
    child->SetPivot(c.pivot);
    child->SetSizeDelta(c.sizeDelta);
    child->SetAnchoredPosition(c.anchoredPosition);

    auto corners = child->GetWorldCorners();
    ExpectNear2(c.worldMin, Vector2(corners[0]), std::string(c.name) + ": bottom-left");
    ExpectNear2(c.worldMax, Vector2(corners[2]), std::string(c.name) + ": top-right");
    ExpectNear2({c.worldMin.x, c.worldMax.y}, Vector2(corners[1]), std::string(c.name) + ": top-left");
    ExpectNear2(c.anchoredPosition, child->anchoredPosition(), std::string(c.name) + ": anchoredPosition");
    const Rect r = child->rect();
    ExpectNear2(c.worldMax - c.worldMin, r.size(), std::string(c.name) + ": rect size");
    ExpectNear2(-(c.pivot * r.size()), r.position(), std::string(c.name) + ": rect origin at the pivot");
  }
}

TEST_F(RectFrameTest, ResizingAParentKeepsTheLayoutOfEverythingBelow) {
  RectFrame* root = MakeFrame("root");
  root->SetSizeDelta({200, 100});
  RectFrame* panel = MakeFrame("panel", root);  // stretched over the root with a 10-unit margin
  panel->SetAnchorMin({0, 0});
  panel->SetAnchorMax({1, 1});
  panel->SetSizeDelta({-20, -20});
  panel->SetAnchoredPosition({0, 0});
  RectFrame* badge = MakeFrame("badge", panel);  // pinned to the panel's top-right corner
  badge->SetAnchorMin({1, 1});
  badge->SetAnchorMax({1, 1});
  badge->SetPivot({1, 1});
  badge->SetSizeDelta({10, 10});
  badge->SetAnchoredPosition({-2, -2});

  root->SetSizeDelta({400, 300});
  EXPECT_VEC2_NEAR(Vector2(-2, -2), badge->anchoredPosition());
  EXPECT_VEC2_NEAR(Vector2(0, 0), panel->anchoredPosition());
  EXPECT_VEC2_NEAR(Vector2(380, 280), panel->rect().size());
  // The panel reaches 190 × 140 from the root's centre, the badge sits 2 units inside its corner.
  EXPECT_VEC2_NEAR(Vector2(188, 138), Vector2(badge->GetWorldCorners()[2]));

  root->SetPivot({0, 0});  // the root's rectangle moves; its children move with it
  EXPECT_VEC2_NEAR(Vector2(388, 288), Vector2(badge->GetWorldCorners()[2]));
}

TEST_F(RectFrameTest, OffsetsAreTheCornersRelativeToTheAnchors) {
  RectFrame* root = MakeFrame("root");
  root->SetSizeDelta({200, 100});
  RectFrame* child = MakeFrame("child", root);
  child->SetAnchorMin({0, 0});
  child->SetAnchorMax({1, 1});
  child->SetPivot({0.25f, 0.5f});
  child->SetOffsetMin({10, 5});
  child->SetOffsetMax({-30, -15});
  EXPECT_VEC2_NEAR(Vector2(-40, -20), child->sizeDelta());
  EXPECT_VEC2_NEAR(Vector2(10, 5), child->offsetMin());
  EXPECT_VEC2_NEAR(Vector2(-30, -15), child->offsetMax());
  auto corners = child->GetWorldCorners();
  EXPECT_VEC2_NEAR(Vector2(-90, -45), Vector2(corners[0]));
  EXPECT_VEC2_NEAR(Vector2(70, 35), Vector2(corners[2]));

  child->SetSizeWithCurrentAnchors(RectFrame::Axis::Horizontal, 50);
  EXPECT_NEAR(50, child->rect().width, 1e-4f);
  child->SetInsetAndSizeFromParentEdge(RectFrame::Edge::Top, 5, 20);
  corners = child->GetWorldCorners();
  EXPECT_NEAR(45, corners[1].y, 1e-4f);
  EXPECT_NEAR(25, corners[0].y, 1e-4f);
}

TEST_F(RectFrameTest, ReplacesThePlainTransformOfASceneObject) {
  Ref<SceneObject> parent = SceneObject::Create("parent");
  Ref<SceneObject> o = SceneObject::Create("o");
  Ref<SceneObject> child = SceneObject::Create("child");
  o->transform()->SetParent(parent->transform());
  child->transform()->SetParent(o->transform());
  o->transform()->SetLocalPosition({1, 2, 3});
  o->transform()->SetLocalScale({2, 2, 2});
  Ref<Transform> before(o->transform());  // held, so it can be looked at after the swap

  auto* frame = o->AddComponent<RectFrame>();
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(frame, o->transform());
  EXPECT_TRUE(before->IsDestroyed());
  EXPECT_EQ(frame, o->components().front().Get());
  EXPECT_EQ(parent->transform(), frame->parent());
  EXPECT_EQ(frame, parent->transform()->GetChild(0));
  EXPECT_EQ(frame, child->transform()->parent());
  EXPECT_VEC3_NEAR(Vector3(1, 2, 3), frame->localPosition());
  EXPECT_VEC3_NEAR(Vector3(2, 2, 2), frame->localScale());

  EXPECT_EQ(nullptr, o->AddComponent<RectFrame>());
  EXPECT_EQ(nullptr, o->AddComponent<Transform>());
  EXPECT_TRUE(Logged(LogType::Error, "exactly one Transform"));

  // UI components bring their RectFrame with them.
  Ref<SceneObject> plain = SceneObject::Create("plain");
  plain->AddComponent<Image>();
  EXPECT_NE(nullptr, RectFrame::Of(plain->transform()));
}

TEST_F(RectFrameTest, ChangingParentKeepsTheAnchoredLayoutUnlessTheWorldPositionStays) {
  RectFrame* small = MakeFrame("small");
  small->SetSizeDelta({100, 100});
  RectFrame* big = MakeFrame("big");
  big->SetSizeDelta({400, 200});
  big->SetPosition({1000, 0, 0});
  RectFrame* item = MakeFrame("item", small);
  item->SetAnchorMin({0, 0});
  item->SetAnchorMax({0, 0});
  item->SetAnchoredPosition({10, 10});

  item->SetParent(big, false);
  EXPECT_VEC2_NEAR(Vector2(10, 10), item->anchoredPosition());
  EXPECT_VEC3_NEAR(Vector3(1000 - 200 + 10, -100 + 10, 0), item->position());

  const Vector3 world = item->position();
  item->SetParent(small, true);
  EXPECT_VEC3_NEAR(world, item->position());
}

TEST_F(RectFrameTest, ScreenPointsMapIntoRectanglesThroughACameraOrNone) {
  Canvas* overlay = MakeCanvas();
  Frames(1);
  Image* image = MakeElement(overlay->transform(), "image", {100, 0}, {40, 20});
  const RectFrame& frame = *image->rectFrame();
  Vector2 local;
  ASSERT_TRUE(RectFrameUtility::ScreenPointToLocalPointInRectangle(frame, {745, 362}, nullptr, local));
  EXPECT_VEC2_NEAR(Vector2(5, 2), local);
  EXPECT_TRUE(RectFrameUtility::RectangleContainsScreenPoint(frame, {720, 350}));   // bottom-left corner: inside
  EXPECT_FALSE(RectFrameUtility::RectangleContainsScreenPoint(frame, {760, 370}));  // top-right corner: outside
  EXPECT_FALSE(RectFrameUtility::RectangleContainsScreenPoint(frame, {700, 360}));

  // The same layout on a camera canvas: the element covers the same pixels.
  Ref<SceneObject> camObject = SceneObject::Create("camera");
  camObject->transform()->SetPosition({0, 0, -10});
  auto* cam = camObject->AddComponent<Camera>();
  Canvas* onCamera = MakeCanvas("camera canvas");
  onCamera->SetRenderMode(RenderMode::ScreenSpaceCamera);
  onCamera->SetWorldCamera(cam);
  onCamera->SetPlaneDistance(50);
  Image* same = MakeElement(onCamera->transform(), "same", {100, 0}, {40, 20});
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    cam->SetOrthographic(ortho);
    onCamera->UpdateDrivenFrame();
    ASSERT_TRUE(RectFrameUtility::ScreenPointToLocalPointInRectangle(*same->rectFrame(), {745, 362}, cam, local));
    EXPECT_VEC2_NEAR(Vector2(5, 2), local);
    EXPECT_TRUE(RectFrameUtility::RectangleContainsScreenPoint(*same->rectFrame(), {721, 351}, cam));
    EXPECT_FALSE(RectFrameUtility::RectangleContainsScreenPoint(*same->rectFrame(), {761, 351}, cam));
  }
}

}  // namespace
}  // namespace velmar
