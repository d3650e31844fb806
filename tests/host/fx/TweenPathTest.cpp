/*
 * Drives TweenPath, which walks an object along a list of points, on a stepped virtual clock and
 * checks where it stands, how long each leg takes and which callbacks fire. Begin puts the tween
 * on the unit and sets up the first leg; after that either Frames advances it through time or
 * Sample places it at a chosen factor without any time passing. The optional body object takes the
 * hop and the turn, while the unit takes the ground movement. The static doubleYScale changes how
 * z distances count, so the fixture sets it before and after each test.
 */
#include "host/fx/TweenPath.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/nav/NavMesh.h"
#include "host/fx/TweenRotation.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using velmar::Ref;
using velmar::SceneObject;
using velmar::Vector3;

class TweenPathTest : public velmar::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TweenPath::doubleYScale = true;
    unit = SceneObject::Create("unit");
  }
  // The flag, the navigation mesh and the tweener statics outlive a single test, so a mesh left
  // behind here would lift the units of later tests.
  void TearDown() override {
    TweenPath::doubleYScale = true;
    velmar::NavMesh::Clear();
    UITweener::ResetStatics();
    unit = nullptr;
    EngineTest::TearDown();
  }
  Vector3 At() const { return unit->transform()->position(); }
  Ref<SceneObject> unit;
};

// Walks three legs and collects the duration each one was given, to show that time per unit of
// distance stays the same and that the callback comes after the last leg, not after each.
TEST_F(TweenPathTest, ThreeLegsAtConstantSpeedWithOneFinish) {
  // Legs of 1, 2 (z, counted at half) and 2 world units at 0.5 s per unit.
  TweenPath* p = TweenPath::Begin(unit.Get(), nullptr, 0.5f, {{1, 0, 0}, {1, 0, 2}, {3, 0, 2}}, 0, 0, 0);
  ASSERT_NE(nullptr, p);
  int finished = 0;
  p->onFinished = [&] { ++finished; };
  // Begin has already sized the first leg, so its duration is read before any frame runs; the loop
  // adds the later ones whenever pathIndex changes. The legs need 2 s together, and 400 frames of
  // 0.01 s bound the loop at 4 s.
  std::vector<float> legDurations{p->duration};
  for (int i = 0; i < 400 && p->enabled(); ++i) {
    const int before = p->pathIndex();
    Frames(1, 0.01);
    if (p->pathIndex() != before && p->enabled()) legDurations.push_back(p->duration);
  }
  EXPECT_EQ(1, finished);
  ASSERT_EQ(3u, legDurations.size());
  EXPECT_FLOAT_EQ(0.5f, legDurations[0]);
  EXPECT_FLOAT_EQ(0.5f, legDurations[1]);
  EXPECT_FLOAT_EQ(1.0f, legDurations[2]);
  EXPECT_EQ(Vector3(3, 0, 2), At());
}

TEST_F(TweenPathTest, WalksTheLegInItsDuration) {
  TweenPath::Begin(unit.Get(), nullptr, 1.0f, {{2, 0, 0}}, 0, 0, 0);
  Frames(1, 0.01);  // the start is fixed on the first step
  Frames(100, 0.01);
  // Two units at 1 s per unit take 2 s, so 1 s after the start the unit is halfway, at x = 1; the
  // tolerance allows for a few 0.01 steps.
  EXPECT_NEAR(1.0f, At().x, 0.03f);
  Frames(120, 0.01);
  EXPECT_EQ(Vector3(2, 0, 0), At());
}

TEST_F(TweenPathTest, HopsOnAParabolaPeakingMidLeg) {
  Ref<SceneObject> body = SceneObject::Create("body");
  body->transform()->SetParent(unit->transform(), false);
  TweenPath* p = TweenPath::Begin(unit.Get(), body.Get(), 1.0f, {{1, 0, 0}}, 2.0f, 0, 0);
  p->Sample(0.5f, false);
  EXPECT_NEAR(2.0f, body->transform()->localPosition().y, 1e-5f);
  EXPECT_EQ(0.0f, At().y) << "with a body the unit itself stays on the ground";
  p->Sample(0.25f, false);
  // The hop follows 4 · height · f · (1 − f): at f = 0.25 and height 2 that is 4 × 2 × 0.25 × 0.75
  // = 1.5, and at f = 0.5 it is the full 2.
  EXPECT_NEAR(0.75f * 2.0f * 4 * 0.25f, body->transform()->localPosition().y, 1e-5f);

  // Without a body the unit's own height is the hop; the finishing sample lands.
  Ref<SceneObject> other = SceneObject::Create("other");
  TweenPath* q = TweenPath::Begin(other.Get(), nullptr, 1.0f, {{1, 0, 0}}, 1.0f, 0, 0);
  q->Sample(0.5f, false);
  EXPECT_NEAR(1.0f, other->transform()->position().y, 1e-5f);
  Frames(150, 0.01);
  EXPECT_EQ(Vector3(1, 0, 0), other->transform()->position());
}

TEST_F(TweenPathTest, TurnsTheBodyAt720DegreesPerSecond) {
  Ref<SceneObject> body = SceneObject::Create("body");
  body->transform()->SetParent(unit->transform(), false);
  TweenPath::Begin(unit.Get(), body.Get(), 1.0f, {{1, 0, 0}}, 0, 0, 0);
  TweenRotation* turn = body->GetComponent<TweenRotation>();
  ASSERT_NE(nullptr, turn);
  EXPECT_TRUE(turn->quaternionLerp);
  // The first leg asks for a quarter turn, so the rotation lasts 90 / 720 = 0.125 s, and the 30
  // frames of 0.01 s below are more than enough to complete it.
  EXPECT_NEAR(90.0f / 720.0f, turn->duration, 1e-4f);
  Frames(30, 0.01);
  EXPECT_NEAR(1.0f, Vector3::Dot(body->transform()->forward(), {1, 0, 0}), 1e-4f);
}

TEST_F(TweenPathTest, ApproachFiresOnceInRangeAndNotOnTheFinishingFrame) {
  TweenPath* p = TweenPath::Begin(unit.Get(), nullptr, 1.0f, {{4, 0, 0}}, 0, 0, 1.0f);
  std::vector<float> approaches;
  std::vector<float> xs;
  p->onApproach = [&](float r) {
    approaches.push_back(r);
    xs.push_back(At().x);
  };
  Frames(500, 0.01);
  ASSERT_EQ(1u, approaches.size());
  // The unit covers 0.01 units per frame, so the first frame within the range of 1 has a remaining
  // distance just under 1. A value below 0.95 would mean the callback came several frames late.
  EXPECT_LE(approaches[0], 1.0f);
  EXPECT_GT(approaches[0], 0.95f) << "the first frame within range";
  EXPECT_NEAR(4.0f - approaches[0], xs[0], 1e-4f);

  // A destination reached in one step is never 'approached'.
  Ref<SceneObject> other = SceneObject::Create("other");
  // Half a unit at 0.001 s per unit lasts 0.0005 s, far less than one 0.1 s frame, so the walk has
  // no frame between its start and its end.
  TweenPath* q = TweenPath::Begin(other.Get(), nullptr, 0.001f, {{0.5f, 0, 0}}, 0, 0, 1.0f);
  int calls = 0;
  q->onApproach = [&](float) { ++calls; };
  Frames(5, 0.1);
  EXPECT_EQ(0, calls);
  EXPECT_EQ(Vector3(0.5f, 0, 0), other->transform()->position());
}

TEST_F(TweenPathTest, AnEmptyPathLeavesTheUnitWhereItIs) {
  unit->transform()->SetPosition({5, 0, 7});
  int finished = 0;
  TweenPath* p = TweenPath::Begin(unit.Get(), nullptr, 1.0f, {}, 0, 0, 0);
  p->onFinished = [&] { ++finished; };
  // Begin still returns a tween for an empty path, but a disabled one, so callers may set
  // callbacks on it without a null check; onFinished is then not called.
  EXPECT_FALSE(p->enabled());
  Frames(10, 0.1);
  EXPECT_EQ(Vector3(5, 0, 7), At());
  EXPECT_EQ(0, finished);
}

TEST_F(TweenPathTest, OnA3DMapThePointIsSnappedToTheNavigationMeshWhenThereIsOne) {
  TweenPath::doubleYScale = false;
  // No mesh: nothing found, the point stays as computed.
  TweenPath* p = TweenPath::Begin(unit.Get(), nullptr, 1.0f, {{2, 0, 0}}, 0, 0, 0);
  p->Sample(0.5f, false);
  EXPECT_EQ(Vector3(1, 0, 0), At());
  // One triangle at height 0.5 whose area includes x = 1, z = 0, the point sampled at half of the
  // leg.
  velmar::NavMesh::SetTriangles({{-10, 0.5f, -10}, {10, 0.5f, -10}, {10, 0.5f, 10}});
  p->Sample(0.5f, false);
  EXPECT_NEAR(0.5f, At().y, 1e-5f);
  // On a 3D map the z of a leg counts in full.
  TweenPath::Begin(unit.Get(), nullptr, 1.0f, {{1, 0.5f, 2}}, 0, 0, 0);
  // Begin reuses the unit's tween, so p shows the new leg. The unit stands at (1, 0.5, 0) after
  // the last sample, which leaves 2 units along z: 2 s in full, where halving would give 1 s.
  EXPECT_FLOAT_EQ(2.0f, p->duration);
}

}  // namespace
}  // namespace game
