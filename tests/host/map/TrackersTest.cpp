// The unit trackers: zone, terrain and teleport callbacks from a real TileMap, the camera follower's bounds
// and shake, the viewport checker's distance rule and the transform follower's camera conversion.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "host/map/MapViewportChecker.h"
#include "host/map/TileMap.h"
#include "host/map/TransformFollower.h"
#include "host/map/UnitFollower.h"
#include "host/map/UnitStateListener.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using velmar::LogType;
using velmar::Ref;
using velmar::SceneObject;
using velmar::Vector3;

// The tests place scene objects, run frames and then compare positions or recorded callbacks with
// the expected ones. The camera is complete and tagged before a test adds its tracker. Its
// orthographic size of 1 is half the view's height in world units, and the followers' expected
// limits are worked out from that.
class TrackersTest : public velmar::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    cameraObject = SceneObject::Create("camera");
    cameraObject->SetTag("MainCamera");
    camera = cameraObject->AddComponent<velmar::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1);
  }
  Ref<SceneObject> cameraObject;
  velmar::Camera* camera = nullptr;
};

// A 100 × 60 pixel map of 20-pixel cells (5 × 3), meterScale 20: cells 1 × 2 world units. Cell (1, 2), the
// bottom row, is transparent, safe and of terrain 1.
TileMap* MakeMap(SceneObject& o) {
  auto* map = o.AddComponent<TileMap>();
  // Four leading bytes are followed by two bytes per cell, row by row from the top: 4 + 15 × 2 =
  // 34. SetTileData must return the same count.
  std::vector<uint8_t> data{0, 20, 0, 20};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 5; ++col) {
      data.push_back(row == 2 && col == 1 ? 0x07 : 0);
      data.push_back(1);
    }
  }
  EXPECT_EQ(map->SetTileData(100, 60, 20, data), data.size());
  const velmar::Vector2 tp[] = {{30, 50}};
  const int32_t ids[] = {7};
  map->SetTeleportInfos(20, tp, ids);
  return map;
}

TEST_F(TrackersTest, UnitStateListenerReportsZonesTerrainAndTeleportsOfARealTileMap) {
  Ref<SceneObject> mapObject = SceneObject::Create("map");
  TileMap* map = MakeMap(*mapObject);
  Ref<SceneObject> unit = SceneObject::Create("unit");
  // On this map, 5 units wide and 6 deep, x gives pixel 1.5 × 20 = 30 and z counts down from the
  // top edge: (6 − 1) / 2 × 20 = 50. That is exactly the teleport's point.
  unit->transform()->SetPosition({1.5f, 0, 1});  // cell (1, 2); pixel (30, 50)
  auto* l = unit->AddComponent<UnitStateListener>();
  // The map is set before the binds because the first three report the state of the unit's cell as
  // soon as they are bound. The teleport bind stays silent until a frame runs.
  l->SetTileMap(map);
  std::vector<std::string> calls;
  l->BindVisibleChangeAction([&](bool v) { calls.push_back("visible " + std::to_string(v)); });
  l->BindTerrainTypeChangeAction([&](int32_t k) { calls.push_back("terrain " + std::to_string(k)); });
  l->BindSaftyChangeAction([&](bool s) { calls.push_back("safe " + std::to_string(s)); });
  l->BindCheckTeleportAction([&](int32_t id) { calls.push_back("teleport " + std::to_string(id)); });
  EXPECT_EQ(calls, (std::vector<std::string>{"visible 0", "terrain 1", "safe 1"})) << "the binds report at once";
  calls.clear();
  // A teleport is reported again in each frame while the unit stands on it; the other three
  // callbacks fire only on a change.
  Frames(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"teleport 7", "teleport 7", "teleport 7"}));
  calls.clear();
  // Row (6 − 5) / 2 = 0.5 falls in row 0, and pixel (70, 10) is 40 pixels from the teleport on
  // both axes.
  unit->transform()->SetPosition({3.5f, 0, 5});  // cell (3, 0), far from the teleport
  Frames(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"visible 1", "terrain 0", "safe 0"})) << "each change once";
  // A safety callback bound where the unit is not safe says nothing: the stored state starts at false.
  l->Reset();
  l->SetTileMap(map);
  calls.clear();
  l->BindSaftyChangeAction([&](bool s) { calls.push_back("safe " + std::to_string(s)); });
  EXPECT_TRUE(calls.empty());
  // The listener was last given this map, so its next updates must notice the loss and warn. The
  // log is cleared after the destruction so that only those two frames count.
  SceneObject::DestroyImmediate(mapObject.Get());
  logs.clear();
  Frames(2);
  int warnings = 0;
  for (const auto& [t, m] : logs) warnings += t == LogType::Warning && m.find("请设置tileMap") != std::string::npos;
  EXPECT_EQ(warnings, 2) << "once per frame without a map";
}

TEST_F(TrackersTest, UnitFollowerKeepsTheViewInsideTheMap) {
  Ref<SceneObject> target = SceneObject::Create("target");
  auto* f = cameraObject->AddComponent<UnitFollower>();
  f->SetTarget(target->transform());
  f->boundaryWidth = 20;
  f->boundaryHeight = 40;
  f->yOffset = 1;
  // 1280 × 720 pixels, orthographic size 1: 360 pixels per unit, half width 640 / 360, half depth 2.
  const float hw = 640.0f / 360;
  // The offset is added to z, not to the height, and before the clamp: z −1 becomes 0 and is
  // raised to 2, z 39 becomes 40 and is lowered to 40 − 2 = 38. Height is copied from the target.
  // The last case lies exactly on both upper limits and stays there.
  const struct {
    Vector3 target, camera;
  } cases[] = {{{10, 0, 10}, {10, 0, 11}}, {{0.5f, 0, -1}, {hw, 0, 2}}, {{19.9f, 5, 39}, {20 - hw, 5, 38}},
               {{20 - hw, 2, 37}, {20 - hw, 2, 38}}};
  for (const auto& c : cases) {
    target->transform()->SetPosition(c.target);
    Frames(1);
    const Vector3 p = cameraObject->transform()->position();
    EXPECT_FLOAT_EQ(p.x, c.camera.x);
    EXPECT_FLOAT_EQ(p.y, c.camera.y);
    EXPECT_FLOAT_EQ(p.z, c.camera.z);
  }
  f->boundaryHeight = 0;
  target->transform()->SetPosition({-5, 0, -5});
  Frames(1);
  EXPECT_EQ(cameraObject->transform()->position(), (Vector3{-5, 0, -4})) << "no bounds unless both are positive";
}

TEST_F(TrackersTest, UnitFollowerShakesInFourShrinkingSwingsAndComesBack) {
  Ref<SceneObject> target = SceneObject::Create("target");
  auto* f = cameraObject->AddComponent<UnitFollower>();
  f->SetTarget(target->transform());
  // Times in 1/32 s so that the swing arithmetic is exact: 12 frames, swings of 3 frames.
  f->Shake(QuakeDirection::RightUp, 1, 12.0f / 32, 1);
  EXPECT_FLOAT_EQ(f->quakeFrmae, 3.0f / 32);
  EXPECT_EQ(f->quakeV3, (Vector3{1, 0, 1}));
  // The offset travels 0, 1, 0.25, −0.25, 0, so four swings of equal time cover 1, 0.75, 0.5 and
  // 0.25. The first frame still shows 0, and the extra 0 at the end checks that the camera stays
  // at rest. The target stands at the origin, so the camera's position is the offset itself.
  const float expected[] = {0, 1.0f / 3, 2.0f / 3, 1, 0.75f, 0.5f, 0.25f, 0.25f - 0.5f / 3, 0.25f - 1.0f / 3,
                            -0.25f, -0.25f + 0.25f / 3, -0.25f + 0.5f / 3, 0, 0};
  for (float e : expected) {
    Frames(1, 1.0 / 32);
    const Vector3 p = cameraObject->transform()->position();
    EXPECT_NEAR(p.x, e, 1e-5);
    EXPECT_NEAR(p.z, e, 1e-5) << "RightUp moves up the map as much as across";
    EXPECT_FLOAT_EQ(p.y, 0);
  }
  const struct {
    QuakeDirection d;
    Vector3 v;
  } dirs[] = {{QuakeDirection::Left, {-1, 0, 0}},    {QuakeDirection::Right, {1, 0, 0}},
              {QuakeDirection::Up, {0, 0, 1}},       {QuakeDirection::Down, {0, 0, -1}},
              {QuakeDirection::LeftUp, {-1, 0, 1}},  {QuakeDirection::LeftDown, {-1, 0, -1}},
              {QuakeDirection::RightDown, {1, 0, -1}}};
  // Each call replaces the direction of the one before. The other arguments do not scale the
  // vector, and diagonals are not shortened to length 1. A swing lasts 0.3 / 2 / 4 = 0.0375 s.
  for (const auto& d : dirs) {
    f->Shake(d.d, 2, 0.3f, 2);
    EXPECT_EQ(f->quakeV3, d.v);
    EXPECT_FLOAT_EQ(f->quakeFrmae, 0.3f / 2 * 0.25f);
  }
}

TEST_F(TrackersTest, MapViewportCheckerReportsMovesBeyondTheDistanceWithZCountingHalf) {
  auto* c = cameraObject->AddComponent<MapViewportChecker>();
  std::vector<Vector3> reports;
  c->SetCheckDis(1);
  c->SetListener([&](float x, float y, float z) { reports.push_back({x, y, z}); });
  EXPECT_TRUE(reports.empty()) << "nothing reported yet, nothing at once";
  cameraObject->transform()->SetPosition({2, 3, 4});
  Frames(1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports.back(), (Vector3{2, 3, 4}));
  // Distances run from the last reported position, not from the previous frame. Starting at z 4, z
  // 5.5 counts 1.5 / 2 = 0.75 and is dropped, as is the jump to y 9; z 6.5 counts 1.25 and is
  // reported. The last move is 0.9 across and 1.9 / 2 = 0.95 in depth: longer than 1 as a
  // diagonal, but neither axis exceeds the limit by itself.
  const struct {
    Vector3 to;
    bool reported;
  } moves[] = {{{2, 3, 5.5f}, false}, {{2, 9, 5.5f}, false}, {{2, 3, 6.5f}, true}, {{3.5f, 3, 6.5f}, true},
               {{4.4f, 3, 4.6f}, false}};
  for (const auto& m : moves) {
    const size_t before = reports.size();
    cameraObject->transform()->SetPosition(m.to);
    Frames(1);
    EXPECT_EQ(reports.size(), before + (m.reported ? 1 : 0)) << m.to.x << ", " << m.to.z;
  }
  // The camera now stands at the unreported (4.4, 3, 4.6), so the replay must give the last
  // reported position and not the current one.
  c->SetListener([&](float x, float y, float z) { reports.push_back({x, y, z}); });
  EXPECT_EQ(reports.back(), (Vector3{3.5f, 3, 6.5f})) << "a new listener hears the last position at once";
  c->Reset();
  const size_t before = reports.size();
  Frames(1);
  EXPECT_EQ(reports.size(), before + 1) << "after Reset the next update reports";
}

TEST_F(TrackersTest, TransformFollowerCopiesThePositionOrConvertsBetweenCameras) {
  Ref<SceneObject> target = SceneObject::Create("target");
  target->transform()->SetPosition({1, 2, 3});
  Ref<SceneObject> follower = SceneObject::Create("follower");
  auto* f = follower->AddComponent<TransformFollower>();
  f->target = Ref<velmar::Transform>(target->transform());
  f->offset = {0.5f, 0, 0};
  f->selfCamera = Ref<velmar::Camera>(camera);
  // Without a targetCamera there is nothing to convert between. ForceUpdate applies the copy
  // without waiting for a frame.
  f->ForceUpdate();
  EXPECT_EQ(follower->transform()->position(), (Vector3{1.5f, 2, 3})) << "one camera: a plain copy";
  f->ignoreY = true;
  Frames(1);
  EXPECT_EQ(follower->transform()->position(), (Vector3{1.5f, 0, 3}));
  f->ignoreY = false;
  Ref<SceneObject> uiCameraObject = SceneObject::Create("ui camera");
  // This camera stands 100 units aside and has three times the size, so a plain copy would land on
  // other pixels. The offset is added before the conversion: (1.5, 2) lies 540 and 720 pixels from
  // the centre at 360 pixels per unit, which is 4.5 and 6 units at 120, so the follower belongs
  // near (104.5, 6, 3).
  uiCameraObject->transform()->SetPosition({100, 0, -10});
  auto* ui = uiCameraObject->AddComponent<velmar::Camera>();
  ui->SetOrthographic(true);
  ui->SetOrthographicSize(3);
  cameraObject->transform()->SetPosition({0, 0, -10});
  f->selfCamera = Ref<velmar::Camera>(ui);
  f->targetCamera = Ref<velmar::Camera>(camera);
  Frames(1);
  const Vector3 onScreen = camera->WorldToScreenPoint({1.5f, 2, 3});
  const Vector3 mine = ui->WorldToScreenPoint(follower->transform()->position());
  EXPECT_NEAR(mine.x, onScreen.x, 1e-3);
  EXPECT_NEAR(mine.y, onScreen.y, 1e-3);
  EXPECT_NEAR(mine.z, onScreen.z, 1e-3) << "the screen depth is kept";
}

}  // namespace
}  // namespace game
