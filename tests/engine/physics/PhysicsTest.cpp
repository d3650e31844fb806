// Ray casts against box colliders and the overlap reports of 3D and 2D colliders over fixed steps.
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsHandlers.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineFixture.h"

namespace velmar {
namespace {

// A function-local static, so lines outlive a test and both probe classes append to the same list.
// Order is part of what the tests assert: they compare the whole vector, so a report that comes
// twice, late or from the wrong side fails them.
std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

/// Writes "<self>.<Event>(<other>)" for every overlap report of its object.
class OverlapProbe : public ScriptBehaviour, public IOverlapHandler, public IOverlapHandler2D {
  VELMAR_OBJECT(OverlapProbe, ScriptBehaviour)

 public:
  void OnOverlapBegin(Collider& o) override { Note("Begin", o); }
  void OnOverlapStay(Collider& o) override { Note("Stay", o); }
  void OnOverlapEnd(Collider& o) override { Note("End", o); }
  void OnOverlapBegin2D(Collider2D& o) override { Note("Begin2D", o); }
  void OnOverlapStay2D(Collider2D& o) override { Note("Stay2D", o); }
  void OnOverlapEnd2D(Collider2D& o) override { Note("End2D", o); }

 private:
  // Taking the common base Component lets the 3D and 2D handlers share one body. The "2D" suffix
  // in the event name is what tells the two paths apart in the journal.
  void Note(const char* what, Component& o) {
    // A collider destroyed since the last step has no object any more.
    const std::string other = o.sceneObject() ? o.sceneObject()->GetName() : "destroyed";
    Journal().push_back(sceneObject()->GetName() + "." + what + "(" + other + ")");
  }
};

// Accepts null, so a record whose other object is gone still gives a readable line instead of a
// crash.
std::string Name(const SceneObject* o) { return o ? o->GetName() : "destroyed"; }

/// Writes "<self>.<Event>(<other> n=<normal> p=<point>)" for every contact of its object and
/// "<self>.Hit(<collider> n=<normal> p=<point> len=<moveLength>)" for every stop of its controller.
class ContactProbe : public ScriptBehaviour, public IContactHandler, public IContactHandler2D, public IControllerHitHandler {
  VELMAR_OBJECT(ContactProbe, ScriptBehaviour)

 public:
  void OnContactBegin(Collision& c) override { Note("Begin", c); }
  void OnContactStay(Collision& c) override { Note("Stay", c); }
  void OnContactEnd(Collision& c) override { Note("End", c); }
  void OnContactBegin2D(Collision2D& c) override { Note("Begin2D", c); }
  void OnContactStay2D(Collision2D& c) override { Note("Stay2D", c); }
  void OnContactEnd2D(Collision2D& c) override { Note("End2D", c); }
  // Written while CharacterController::Move runs, not during a fixed step, so a test can read the
  // journal right after the call.
  void OnControllerColliderHit(ControllerColliderHit& h) override {
    Journal().push_back(sceneObject()->GetName() + ".Hit(" + Name(h.sceneObject()) + " n=" + V(h.normal()) +
                        " p=" + V(h.point()) + " len=" + F(h.moveLength()) + ")");
  }

  // "%g" drops trailing zeros, which keeps expected strings short: 0.875 stays "0.875" and 2.0
  // becomes "2". Negative zero compares equal to 0 and is replaced by plain 0.0; otherwise a
  // normal such as (-1, -0, 0) would print "-0" and break the string comparison.
  static std::string F(float f) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(f) == 0 ? 0.0 : static_cast<double>(f));
    return b;
  }
  static std::string V(Vector3 v) { return F(v.x) + "," + F(v.y) + "," + F(v.z); }
  static std::string V(Vector2 v) { return F(v.x) + "," + F(v.y); }

 private:
  // One template serves Collision and Collision2D because both offer sceneObject(), normal() and
  // point(). The vector type of the record picks the V overload, so 3D lines carry three numbers
  // and 2D lines two.
  template <typename Record>
  void Note(const char* what, Record& c) {
    Journal().push_back(sceneObject()->GetName() + "." + what + "(" + Name(c.sceneObject()) + " n=" + V(c.normal()) +
                        " p=" + V(c.point()) + ")");
  }
};

class PhysicsTest : public test::EngineTest {
 protected:
  // The journal is cleared last, after the fixture and the physics state are reset, so that lines
  // left by an earlier test cannot show up in this one's comparison.
  void SetUp() override {
    EngineTest::SetUp();
    Physics::ResetForTests();
    Journal().clear();
  }
  // `at` is the centre of the box, so its faces lie half of `size` away: size 2 at z = 5 spans z
  // from 4 to 6. The expected distances below are worked out that way.
  static BoxCollider* Box(const std::string& name, Vector3 at, Vector3 size = {1, 1, 1}, int32_t layer = 0) {
    Ref<SceneObject> o = SceneObject::Create(name);
    o->transform()->SetPosition(at);
    o->SetLayer(layer);
    auto* b = o->AddComponent<BoxCollider>();
    b->SetSize(size);
    return b;
  }
  /// Runs exactly one fixed step (the default fixed step is 0.02 s).
  static void FixedStep() { Frames(1, 0.02); }
};

// The farther box is created first, so returning the first collider found would fail. The near
// face is at 5 - 1 = 4 and the far one at 10 - 0.5 = 9.5; "aside" spans x from 4.5 to 5.5 and is
// off the ray.
TEST_F(PhysicsTest, RaycastFindsTheNearestHitHonoursTheMaskAndMisses) {
  BoxCollider* far = Box("far", {0, 0, 10});
  BoxCollider* near = Box("near", {0, 0, 5}, {2, 2, 2}, 8);
  Box("aside", {5, 0, 3});
  const Ray ray({0, 0, 0}, {0, 0, 1});

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(near, hit.collider);
  EXPECT_NEAR(4.0f, hit.distance, 1e-4f);
  EXPECT_NEAR(4.0f, hit.point.z, 1e-4f);
  EXPECT_NEAR(-1.0f, hit.normal.z, 1e-4f);

  // The mask has one bit per layer. Clearing bit 8 drops "near", which was put on layer 8, and
  // keeps layer 0, where "far" is.
  ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::kInfinity, ~(1 << 8)));
  EXPECT_EQ(far, hit.collider) << "the mask leaves out the nearer box's layer";
  EXPECT_NEAR(9.5f, hit.distance, 1e-4f);

  EXPECT_FALSE(Physics::Raycast(ray, hit, 3.0f)) << "beyond the distance";
  // The 42 is a marker: a cast that misses must leave the caller's record as it was, not reset it.
  RaycastHit untouched;
  untouched.distance = 42;
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 1, 0}), untouched));
  EXPECT_EQ(42, untouched.distance);

  near->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(far, hit.collider) << "a disabled collider is not hit";
  // The object is switched off before the collider is enabled again, so the next cast finds the
  // collider's own flag on and tests the inactive object alone.
  near->sceneObject()->SetActive(false);
  near->SetEnabled(true);
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(far, hit.collider) << "nor one on an inactive object";
}

// The unit box is scaled to 4 along its x, and the quarter turn about y lays that side along z.
// Its half length is 2, so the ray meets it at 10 - 2 = 8; ignoring scale or turn would give 9.5.
// Across x it reaches 0.5, which the ray at x = 1 misses.
TEST_F(PhysicsTest, RaycastFollowsTheBoxesTurnAndScale) {
  BoxCollider* b = Box("b", {0, 0, 10});
  b->transform()->SetLocalScale({4, 1, 1});
  b->transform()->SetRotation(Quaternion::Euler(Vector3{0, 90, 0}));  // the long side now lies along z
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
  EXPECT_NEAR(8.0f, hit.distance, 1e-3f);
  EXPECT_FALSE(Physics::Raycast(Ray({1, 0, 0}, {0, 0, 1}), hit)) << "its short side is 1 wide";
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 10}, {0, 0, 1}), hit)) << "a ray from inside leaves without a hit";
}

TEST_F(PhysicsTest, OverlapsBeginStayAndEndOncePerFixedStepInThatOrder) {
  BoxCollider* trigger = Box("trigger", {0, 0, 0}, {2, 2, 2});
  trigger->SetIsTrigger(true);
  BoxCollider* mover = Box("mover", {10, 0, 0});
  Box("wall", {10, 0, 0});  // two solid colliders on one spot touch: no overlap
  trigger->sceneObject()->AddComponent<OverlapProbe>();
  mover->sceneObject()->AddComponent<OverlapProbe>();
  FixedStep();
  EXPECT_TRUE(Journal().empty());

  // The half sizes add up to 1 + 0.5 = 1.5, so centres 1.2 apart overlap. The first step gives
  // Begin and the second Stay. At distance 5 the overlap is over: the next step gives End and the
  // one after it nothing.
  mover->transform()->SetPosition({1.2f, 0, 0});
  FixedStep();
  FixedStep();
  mover->transform()->SetPosition({5, 0, 0});
  FixedStep();
  FixedStep();
  EXPECT_EQ((std::vector<std::string>{"trigger.Begin(mover)", "mover.Begin(trigger)", "trigger.Stay(mover)",
                                      "mover.Stay(trigger)", "trigger.End(mover)", "mover.End(trigger)"}),
            Journal());

  // A collider destroyed mid-overlap ends it for the one that is left.
  Journal().clear();
  mover->transform()->SetPosition({0, 0, 0});
  FixedStep();
  // The mover's probe goes with its object, so one End is expected instead of two. The trigger
  // still receives the collider, which no longer has an object, hence the name "destroyed".
  SceneObject::DestroyImmediate(mover->sceneObject());
  FixedStep();
  EXPECT_EQ((std::vector<std::string>{"trigger.Begin(mover)", "mover.Begin(trigger)", "trigger.End(destroyed)"}),
            Journal());
}

TEST_F(PhysicsTest, TwoDimensionalOverlapsReportThroughTheirOwnHandlers) {
  Ref<SceneObject> a = SceneObject::Create("a");
  auto* ca = a->AddComponent<BoxCollider2D>();
  ca->SetSize({2, 2});
  ca->SetIsTrigger(true);
  a->AddComponent<OverlapProbe>();
  Ref<SceneObject> b = SceneObject::Create("b");
  // The half sizes 1 and 0.5 add up to exactly 1.5 on both axes, so the boxes just meet at the
  // corner (1, 1). The expected Begin2D means that touching counts as an overlap here.
  b->transform()->SetPosition({1.5f, 1.5f, 7});  // z does not matter in 2D
  b->AddComponent<BoxCollider2D>();
  FixedStep();
  ca->SetEnabled(false);
  FixedStep();
  EXPECT_EQ((std::vector<std::string>{"a.Begin2D(b)", "a.End2D(b)"}), Journal());
}

TEST_F(PhysicsTest, SolidCollidersInContactReportARecordSeenFromEachSide) {
  BoxCollider* a = Box("a", {0, 0, 0}, {2, 2, 2});
  BoxCollider* b = Box("b", {10, 0, 0});
  BoxCollider* sensor = Box("sensor", {-1, 0, 0});
  sensor->SetIsTrigger(true);  // a trigger meets `a` through overlaps only
  a->sceneObject()->AddComponent<ContactProbe>();
  b->sceneObject()->AddComponent<ContactProbe>();
  sensor->sceneObject()->AddComponent<ContactProbe>();
  FixedStep();
  EXPECT_TRUE(Journal().empty());

  // The shared region runs from 0.75 to 1 in x, from 0 to 1 in y and from -0.5 to 0.5 in z; its
  // middle is the point (0.875, 0.5, 0). Both sides get that same point, while the normal points
  // from the other collider towards the one told, so its sign flips.
  b->transform()->SetPosition({1.25f, 0.5f, 0});  // 0.25 deep in x, 0.5 deep in y: x is the contact's axis
  FixedStep();
  FixedStep();
  // End is worked out from the new positions: a's face is at 1 and b's at 2.5, and the point is
  // the middle of the gap, 1.75.
  b->transform()->SetPosition({3, 0, 0});
  FixedStep();
  EXPECT_EQ((std::vector<std::string>{"a.Begin(b n=-1,0,0 p=0.875,0.5,0)", "b.Begin(a n=1,0,0 p=0.875,0.5,0)",
                                      "a.Stay(b n=-1,0,0 p=0.875,0.5,0)", "b.Stay(a n=1,0,0 p=0.875,0.5,0)",
                                      "a.End(b n=-1,0,0 p=1.75,0,0)", "b.End(a n=1,0,0 p=1.75,0,0)"}),
            Journal());
}

TEST_F(PhysicsTest, TwoDimensionalSolidCollidersReportContacts) {
  Ref<SceneObject> a = SceneObject::Create("a");
  a->AddComponent<BoxCollider2D>()->SetSize({2, 2});
  a->AddComponent<ContactProbe>();
  Ref<SceneObject> b = SceneObject::Create("b");
  b->transform()->SetPosition({0.5f, 1.25f, 3});  // 0.25 deep in y, z does not matter
  b->AddComponent<BoxCollider2D>();
  FixedStep();
  // Deactivating b ends the contact without moving it, so End2D repeats the normal and point of
  // Begin2D. The shared region is 0 to 1 in x and 0.75 to 1 in y, with its middle at (0.5, 0.875).
  b->SetActive(false);
  FixedStep();
  EXPECT_EQ((std::vector<std::string>{"a.Begin2D(b n=0,-1 p=0.5,0.875)", "a.End2D(b n=0,-1 p=0.5,0.875)"}), Journal());
}

TEST_F(PhysicsTest, ACharacterControllerStopsAtSolidCollidersSlidesAlongThemAndReportsEachStop) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});  // its top is y = 0
  Box("wall", {3, 1, 0}, {1, 4, 20});        // its face is x = 2.5
  Box("gate", {-3, 1, 0}, {1, 4, 20})->SetIsTrigger(true);
  Ref<SceneObject> hero = SceneObject::Create("hero");
  hero->transform()->SetPosition({0, 1, 0});
  auto* cc = hero->AddComponent<CharacterController>();  // 1 wide, 2 tall around the object: feet at y = 0
  hero->AddComponent<ContactProbe>();

  // The controller reaches 0.5 to each side, so the wall's face at 2.5 stops its centre at x = 2.
  // The feet already rest on the floor, so the downward part is blocked whole. Both hits give
  // len=2, the way actually covered, not the length asked for.
  EXPECT_EQ(CollisionFlags::Sides | CollisionFlags::Below, cc->Move({4, -1, 0}));
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_EQ(Vector3(2, 1, 0), hero->transform()->position());
  EXPECT_EQ((std::vector<std::string>{"hero.Hit(wall n=-1,0,0 p=2.5,1,0 len=2)", "hero.Hit(floor n=0,1,0 p=2,0,0 len=2)"}),
            Journal());

  // Along the wall and over the floor nothing is in the way; a trigger never is.
  Journal().clear();
  // Grounded describes the latest move: this one does not press down, so the flag goes off
  // although the height has not changed.
  EXPECT_EQ(CollisionFlags::None, cc->Move({0, 0, 3}));
  EXPECT_FALSE(cc->isGrounded());
  EXPECT_EQ(CollisionFlags::None, cc->Move({-6, 0.5f, 0}));
  EXPECT_EQ(Vector3(-4, 1.5f, 3), hero->transform()->position());
  EXPECT_TRUE(Journal().empty());

  // Touching the floor and the wall, the controller reports no contacts: it meets them through its moves.
  cc->Move({0, -5, 0});
  // The drop of 5 is stopped by the floor after 0.5 and writes a Hit line, which has to go before
  // the step is checked for contacts.
  Journal().clear();
  FixedStep();
  EXPECT_TRUE(Journal().empty());

  cc->SetEnabled(false);
  EXPECT_EQ(CollisionFlags::None, cc->Move({1, 0, 0}));
  EXPECT_EQ(-4, hero->transform()->position().x) << "a disabled controller does not move";

  // Templates carry controllers with their shape.
  std::string error;
  Ref<Template> t = Template::Parse(
      R"({"name": "npc", "components": [{"type": "CharacterController", "fields": {"radius": 0.25, "height": 1.5}}]})",
      &error);
  ASSERT_TRUE(t) << error;
  Ref<SceneObject> npc = Instantiate(*t);
  auto* made = npc->GetComponent<CharacterController>();
  ASSERT_NE(made, nullptr);
  // Both values differ from the default shape, 1 wide and 2 tall, so fields that were not read
  // would show. They are binary fractions, which makes exact comparison valid.
  EXPECT_EQ(0.25f, made->radius());
  EXPECT_EQ(1.5f, made->height());
}

}  // namespace
}  // namespace velmar
