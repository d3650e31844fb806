#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/input/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineFixture.h"

namespace velmar {
namespace {

class CameraTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::ResetForTests();
  }
};

void ExpectNear(Vector3 expected, Vector3 actual, const char* what) {
  EXPECT_NEAR(expected.x, actual.x, 1e-2f) << what;
  EXPECT_NEAR(expected.y, actual.y, 1e-2f) << what;
  EXPECT_NEAR(expected.z, actual.z, 1e-3f) << what;
}

TEST_F(CameraTest, ProjectsWorldPointsToScreenPixelsAndBack) {
  struct Case {
    const char* name;
    bool ortho;
    Vector3 cameraPosition;
    Vector3 cameraEuler;
    Vector3 world;
    Vector3 screen;  // x, y in pixels (origin bottom-left), z = distance in front of the camera
  };
  const float aspect = 1280.0f / 720.0f;
  const Case cases[] = {
      {"ortho: centre", true, {0, 0, -10}, {0, 0, 0}, {0, 0, 0}, {640, 360, 10}},
      {"ortho: top-right corner", true, {0, 0, -10}, {0, 0, 0}, {5 * aspect, 5, 3}, {1280, 720, 13}},
      {"ortho: moved camera", true, {2, 1, 0}, {0, 0, 0}, {2, -4, 1}, {640, 0, 1}},
      {"perspective: centre", false, {0, 0, -10}, {0, 0, 0}, {0, 0, 0}, {640, 360, 10}},
      // tan(30°) × distance is half the view height.
      {"perspective: top edge", false, {0, 0, 0}, {0, 0, 0}, {0, 0.57735f * 4, 4}, {640, 720, 4}},
      {"perspective: camera turned right", false, {0, 0, 0}, {0, 90, 0}, {6, 0, 0}, {640, 360, 6}},
  };
  Ref<SceneObject> o = SceneObject::Create("camera");
  auto* cam = o->AddComponent<Camera>();
  for (const Case& c : cases) {
    cam->SetOrthographic(c.ortho);
    o->transform()->SetPosition(c.cameraPosition);
    o->transform()->SetEulerAngles(c.cameraEuler);
    ExpectNear(c.screen, cam->WorldToScreenPoint(c.world), c.name);
    ExpectNear(c.world, cam->ScreenToWorldPoint(c.screen), c.name);
  }
}

TEST_F(CameraTest, RaysThroughScreenPointsStartAtTheNearPlane) {
  Ref<SceneObject> o = SceneObject::Create("camera");
  auto* cam = o->AddComponent<Camera>();
  o->transform()->SetPosition({0, 0, -10});
  cam->SetOrthographic(true);
  Ray r = cam->ScreenPointToRay({1280, 360, 0});
  ExpectNear({5 * 1280.0f / 720.0f, 0, -10 + 0.3f}, r.origin, "ortho origin");
  ExpectNear({0, 0, 1}, r.direction, "ortho direction");

  cam->SetOrthographic(false);
  const Vector3 target{1, 2, 5};
  const Vector3 screen = cam->WorldToScreenPoint(target);
  r = cam->ScreenPointToRay(screen);
  EXPECT_NEAR(0.3f, Vector3::Dot(r.origin - o->transform()->position(), Vector3::forward()), 1e-4f);
  const float along = Vector3::Dot(target - r.origin, r.direction);
  ExpectNear(target, r.GetPoint(along), "the ray passes through the point");

  cam->SetRect({0.5f, 0, 0.5f, 1});
  EXPECT_EQ(Rect(640, 0, 640, 720), cam->pixelRect());
  EXPECT_FLOAT_EQ(640.0f / 720.0f, cam->aspect());
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(nullptr, Camera::main());
  Ref<SceneObject> other = SceneObject::Create("other");
  other->AddComponent<Camera>();
  Ref<SceneObject> mainObject = SceneObject::Create("main");
  mainObject->SetTag("MainCamera");
  auto* cam = mainObject->AddComponent<Camera>();
  EXPECT_EQ(cam, Camera::main());
  cam->SetEnabled(false);
  EXPECT_EQ(nullptr, Camera::main());
}

}  // namespace
}  // namespace velmar
