// Tools' render bounds and the components it adds: the clipping mask and the two raycasters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/assets/Mesh.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"
#include "host/fx/Tools.h"
#include "tests/engine/ui/UITestSupport.h"

namespace game {
namespace {

using velmar::Bounds;
using velmar::Quaternion;
using velmar::Ref;
using velmar::SceneObject;
using velmar::Vector2;
using velmar::Vector3;

class ToolsComponentsTest : public velmar::test::UITest {};

void ExpectNear(Vector3 want, Vector3 got, const std::string& what) {
  EXPECT_NEAR(want.x, got.x, 1e-4) << what;
  EXPECT_NEAR(want.y, got.y, 1e-4) << what;
  EXPECT_NEAR(want.z, got.z, 1e-4) << what;
}

TEST_F(ToolsComponentsTest, RenderBoundsAreTheWorldBoxOfWhatIsDrawn) {
  // A 32 × 16 pixel sprite at 100 pixels per unit, pivot at its centre: 0.32 × 0.16 units.
  Ref<velmar::Texture2D> tex = velmar::MakeRef<velmar::Texture2D>(32, 16);
  struct Case {
    const char* what;
    Vector3 position, euler, scale;
    Vector2 pivot;
    Vector3 center, size;
  };
  const Case cases[] = {
      {"as it is", {1, 2, 3}, {}, {1, 1, 1}, {0.5f, 0.5f}, {1, 2, 3}, {0.32f, 0.16f, 0}},
      {"scaled", {0, 0, 0}, {}, {2, 3, 1}, {0.5f, 0.5f}, {0, 0, 0}, {0.64f, 0.48f, 0}},
      {"turned a quarter about z", {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {0.5f, 0.5f}, {0, 0, 0}, {0.16f, 0.32f, 0}},
      {"pivot at the bottom left", {0, 0, 0}, {}, {1, 1, 1}, {0, 0}, {0.16f, 0.08f, 0}, {0.32f, 0.16f, 0}},
  };
  for (const Case& c : cases) {
    Ref<SceneObject> o = SceneObject::Create("sprite");
    o->transform()->SetPosition(c.position);
    o->transform()->SetRotation(Quaternion::Euler(c.euler));
    o->transform()->SetLocalScale(c.scale);
    auto* r = o->AddComponent<velmar::SpriteRenderer>();
    r->SetSprite(velmar::Sprite::Create(tex, {0, 0, 32, 16}, c.pivot, 100.0f));
    Bounds b;
    Tools::GetRenderBounds(r, b);
    ExpectNear(c.center, b.center, c.what);
    Vector3 size;
    Tools::GetRenderBoundsSize(r, size);
    ExpectNear(c.size, size, c.what);
  }

  Ref<SceneObject> m = SceneObject::Create("mesh");
  m->transform()->SetPosition({5, 0, 0});
  m->AddComponent<velmar::MeshFilter>()->SetSharedMesh(velmar::Mesh::Quad());
  auto* mr = m->AddComponent<velmar::MeshRenderer>();
  Bounds b;
  Tools::GetRenderBounds(mr, b);
  ExpectNear({5, 0, 0}, b.center, "the unit quad");
  ExpectNear({1, 1, 0}, b.size(), "the unit quad");

  Ref<SceneObject> empty = SceneObject::Create("empty");
  empty->transform()->SetPosition({7, 8, 9});
  Tools::GetRenderBounds(empty->AddComponent<velmar::SpriteRenderer>(), b);
  ExpectNear({7, 8, 9}, b.center, "nothing drawn: a point at the object");
  ExpectNear({}, b.size(), "nothing drawn");
  EXPECT_THROW(Tools::GetRenderBounds(nullptr, b), std::exception);
}

TEST_F(ToolsComponentsTest, ARaycasterSwitchesItsCanvasesHits) {
  MakeEventSystem();
  velmar::Canvas* canvas = MakeCanvas();
  MakeElement(canvas->transform(), "button", {0, 0}, {100, 100});
  auto hits = [] { return velmar::EventSystem::current()->RaycastAll({640, 360}).size(); };
  Frames(1);
  EXPECT_EQ(1u, hits()) << "a canvas without a raycaster takes hits";
  SceneObject* obj = canvas->sceneObject();
  EXPECT_EQ(nullptr, Tools::GetGraphicRaycaster(obj));
  velmar::GraphicRaycaster* r = Tools::AddGraphicRaycaster(obj);
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(r, Tools::GetGraphicRaycaster(obj));
  EXPECT_EQ(1u, hits());
  r->SetEnabled(false);
  EXPECT_EQ(0u, hits()) << "its raycaster is off";

  // A nested canvas answers to the raycaster above it unless it carries its own.
  auto* inner = MakeElement<velmar::Canvas>(canvas->transform(), "inner", {0, 0}, {10, 10});
  MakeElement(inner->transform(), "dot", {0, 0}, {10, 10});
  Frames(1);
  EXPECT_EQ(0u, hits());
  Tools::AddGraphicRaycaster(inner->sceneObject());
  EXPECT_EQ(1u, hits()) << "the dot, through its own canvas's raycaster";
}

TEST_F(ToolsComponentsTest, MaskAndUIRaycasterNeedARectangleTransform) {
  velmar::Canvas* canvas = MakeCanvas();
  auto* panel = MakeElement(canvas->transform(), "panel", {0, 0}, {100, 100});
  velmar::RectMask2D* mask = Tools::Add2DRectMask(panel->sceneObject());
  ASSERT_NE(nullptr, mask);
  EXPECT_EQ(mask, panel->sceneObject()->GetComponent<velmar::RectMask2D>());
  UIRaycaster* catcher = Tools::AddUIRaycaster(panel->sceneObject());
  ASSERT_NE(nullptr, catcher);

  Ref<SceneObject> plain = SceneObject::Create("plain");
  EXPECT_THROW(Tools::Add2DRectMask(plain.Get()), std::invalid_argument);
  EXPECT_THROW(Tools::AddUIRaycaster(plain.Get()), std::invalid_argument);
  EXPECT_THROW(Tools::Add2DRectMask(nullptr), std::exception);
}

}  // namespace
}  // namespace game
