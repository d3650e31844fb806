#include <gtest/gtest.h>

#include "host/fx/Besizer.h"
#include "host/fx/SpecialAnimationPlayer.h"
#include "host/fx/Tools.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using velmar::Ref;
using velmar::SceneObject;
using velmar::Vector3;

class EffectsTest : public velmar::test::EngineTest {};

TEST_F(EffectsTest, SpecialAnimationPlayerReadersNeverFail) {
  Ref<SceneObject> o = SceneObject::Create("fx");
  SpecialAnimationPlayer* p = o->AddComponent<SpecialAnimationPlayer>();
  EXPECT_EQ(0.0, p->GetDouble(0)) << "no parameters at all";
  EXPECT_EQ("", p->GetString(0));
  p->funcParams = {"2.5", " -0.125 ", "abc", "1e3x"};
  struct Case {
    int index;
    double d;
    float f;
    const char* s;
  } cases[] = {{0, 2.5, 2.5f, "2.5"}, {1, -0.125, -0.125f, " -0.125 "},
               {2, 0, 0, "abc"},      {3, 0, 0, "1e3x"},
               {4, 0, 0, ""},         {-1, 0, 0, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.d, p->GetDouble(c.index)) << c.index;
    EXPECT_EQ(c.f, p->GetFloat(c.index)) << c.index;
    EXPECT_EQ(c.s, p->GetString(c.index)) << c.index;
  }
}

// The bend between the flight direction (the object's right axis) and the straight line to the target.
float Bend(SceneObject* o, Vector3 before, SceneObject* target) {
  return Vector3::Angle(o->transform()->right(), target->transform()->position() - before);
}

TEST_F(EffectsTest, ABesizerBendsLessAsItNearsAndArrivesOnce) {
  Ref<SceneObject> arrow = SceneObject::Create("arrow");
  Ref<SceneObject> target = SceneObject::Create("target");
  target->transform()->SetPosition({10, 0, 0});
  int finished = 0;
  Besizer* b = Tools::AddBesizer(arrow.Get(), 0.001f, 30, target.Get(), [&] { ++finished; });
  ASSERT_NE(nullptr, b);
  EXPECT_FLOAT_EQ(10.0f, b->distanceToTarget);
  EXPECT_TRUE(b->move);
  Frames(1, 0.02);
  EXPECT_NEAR(30.0f, Bend(arrow.Get(), Vector3::zero(), target.Get()), 0.1f);
  arrow->transform()->SetPosition({5, 0, 0});
  Frames(1, 0.02);
  EXPECT_NEAR(15.0f, Bend(arrow.Get(), {5, 0, 0}, target.Get()), 0.1f);

  // At full speed it never overshoots in one frame, and calls back once on arrival.
  b->speed = 200;
  float last = 1e9f;
  for (int i = 0; i < 200 && b->move; ++i) {
    const float d = Vector3::Distance(arrow->transform()->position(), target->transform()->position());
    Frames(1, 0.02);
    const float after = Vector3::Distance(arrow->transform()->position(), target->transform()->position());
    EXPECT_LE(after, d + 1e-4f) << "frame " << i;
    last = after;
  }
  EXPECT_FALSE(b->move);
  EXPECT_LT(last, 0.1f);
  EXPECT_EQ(1, finished);
  Frames(5, 0.02);
  EXPECT_EQ(1, finished);
  // AddBesizer takes the Besizer already there and relaunches it.
  arrow->transform()->SetPosition({0, 0, 0});
  EXPECT_EQ(b, Tools::AddBesizer(arrow.Get(), 50, 20, target.Get(), nullptr));
  EXPECT_FLOAT_EQ(20.0f, b->angelmodu);
  EXPECT_TRUE(b->move);
}

}  // namespace
}  // namespace game
