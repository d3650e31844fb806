// ParticleSystem on the virtual clock: how many particles live after a time (rate, bursts, delay, duration,
// looping, the cap), how long they live, the life cycle of play / stop / pause / clear, where they are in
// local and world space, and what the main settings give each newborn particle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/assets/Template.h"
#include "engine/particles/ParticleRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/FieldRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateWriter.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineFixture.h"

namespace velmar {
namespace {

class ParticleSystemTest : public test::EngineTest {
 protected:
  /// A system at the origin that emits from a point along z at `speed`, `lifetime` seconds each, nothing
  /// emitted until the test sets the emission.
  static ParticleSystem* MakeSystem(const std::string& name = "fx", float lifetime = 5, float speed = 0) {
    Ref<SceneObject> o = SceneObject::Create(name);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->main().startLifetime = lifetime;
    ps->main().startSpeed = speed;
    ps->shape().enabled = false;
    ps->emission().rateOverTime = 0.0f;
    ps->SetRandomSeed(7);
    return ps;
  }
};

// Frames of 1/8 s: every time below is a binary fraction, so counts come out exact.
constexpr double kFrame = 0.125;

TEST_F(ParticleSystemTest, LiveParticlesAfterATimeFollowRateBurstsDelayDurationAndTheCap) {
  struct Case {
    const char* what;
    float rate;
    std::vector<ParticleBurst> bursts;
    float lifetime;
    float duration;
    bool loop;
    float delay;
    int32_t maxParticles;
    double seconds;
    int32_t alive;
    bool emitting;
  } cases[] = {
      {"8 a second for 1 s", 8, {}, 5, 5, true, 0, 1000, 1.0, 8, true},
      {"8 a second living 0.5 s: four at a time", 8, {}, 0.5f, 5, true, 0, 1000, 2.0, 4, true},
      {"a burst of 30 at the start", 0, {{0, 30, 30, 1, 0.01f}}, 5, 5, true, 0, 1000, kFrame, 30, true},
      {"a burst at 0.5 s, three cycles 0.25 s apart", 0, {{0.5f, 5, 5, 3, 0.25f}}, 5, 5, true, 0, 1000, 1.5, 15, true},
      {"a burst before its time", 0, {{0.5f, 5, 5, 1, 0.01f}}, 5, 5, true, 0, 1000, 0.25, 0, true},
      {"a looping burst fires each cycle", 0, {{0, 4, 4, 1, 0.01f}}, 10, 1, true, 0, 1000, 2.5, 12, true},
      {"one shot of 1 s stops emitting", 8, {}, 10, 1, false, 0, 1000, 3.0, 8, false},
      {"a start delay of 0.5 s", 8, {}, 5, 5, true, 0.5f, 1000, 1.0, 4, true},
      {"the cap", 8, {}, 5, 5, true, 0, 3, 2.0, 3, true},
      {"no lifetime, no particles", 8, {}, 0, 5, true, 0, 1000, 1.0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Player::Reset();
    ParticleSystem* ps = MakeSystem("fx", c.lifetime);
    ps->emission().rateOverTime = c.rate;
    ps->emission().bursts = c.bursts;
    ps->main().duration = c.duration;
    ps->main().loop = c.loop;
    ps->main().startDelay = c.delay;
    ps->main().maxParticles = c.maxParticles;
    Frames(static_cast<int>(std::lround(c.seconds / kFrame)), kFrame);
    EXPECT_EQ(ps->particleCount(), c.alive);
    EXPECT_EQ(ps->isEmitting(), c.emitting);
    EXPECT_TRUE(ps->isPlaying()) << "played on awake";
  }
}

TEST_F(ParticleSystemTest, EachParticleLivesItsLifetimeThenGoes) {
  ParticleSystem* ps = MakeSystem("fx", 1.0f);
  ps->emission().bursts = {{0, 3, 3, 1, 0.01f}};
  Frames(1, kFrame);
  ASSERT_EQ(ps->particleCount(), 3);
  EXPECT_FLOAT_EQ(ps->particles()[0].startLifetime, 1.0f);
  // Born at the burst's time, the start of the frame: a frame old at its end.
  EXPECT_FLOAT_EQ(ps->particles()[0].remainingLifetime, 0.875f);
  Frames(6, kFrame);
  ASSERT_EQ(ps->particleCount(), 3);
  EXPECT_FLOAT_EQ(ps->particles()[0].remainingLifetime, 0.125f);
  EXPECT_FLOAT_EQ(ps->particles()[0].age(), 0.875f);
  Frames(1, kFrame);
  EXPECT_EQ(ps->particleCount(), 0);

  // Two constants: each lifetime somewhere between them, not all the same.
  Player::Reset();
  ps = MakeSystem("spread");
  ps->main().startLifetime = MinMaxCurve(1.0f, 2.0f);
  ps->emission().bursts = {{0, 50, 50, 1, 0.01f}};
  Frames(1, kFrame);
  float lo = 9, hi = 0;
  for (const Particle& p : ps->particles()) lo = std::min(lo, p.startLifetime), hi = std::max(hi, p.startLifetime);
  EXPECT_GE(lo, 1.0f);
  EXPECT_LE(hi, 2.0f);
  EXPECT_GT(hi - lo, 0.5f);
}

TEST_F(ParticleSystemTest, PlayStopPauseClearAndIsAlive) {
  ParticleSystem* ps = MakeSystem("fx", 1.0f);
  ps->main().playOnAwake = false;
  ps->emission().rateOverTime = 8.0f;
  Frames(4, kFrame);
  EXPECT_EQ(ps->particleCount(), 0) << "not played on awake";
  EXPECT_TRUE(ps->isStopped());
  EXPECT_FALSE(ps->IsAlive());

  ps->Play();
  Frames(4, kFrame);
  EXPECT_EQ(ps->particleCount(), 4);
  EXPECT_TRUE(ps->IsAlive());

  // Paused: nothing ages, nothing is born.
  ps->Pause();
  const float remaining = ps->particles()[0].remainingLifetime;
  Frames(4, kFrame);
  EXPECT_EQ(ps->particleCount(), 4);
  EXPECT_FLOAT_EQ(ps->particles()[0].remainingLifetime, remaining);
  EXPECT_TRUE(ps->isPaused());
  ps->Play();
  EXPECT_FALSE(ps->isPaused());

  // Clear drops the particles, emission goes on.
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  Frames(2, kFrame);
  EXPECT_EQ(ps->particleCount(), 2);

  // Stop lets them live out their lives; then the system is dead.
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->IsAlive());
  Frames(7, kFrame);
  EXPECT_EQ(ps->particleCount(), 1);
  Frames(1, kFrame);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_TRUE(ps->isStopped());

  // Stop and clear: gone at once.
  ps->Play();
  Frames(2, kFrame);
  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, ChildSystemsPlayStopAndCountForIsAlive) {
  ParticleSystem* parent = MakeSystem("parent", 1.0f);
  ParticleSystem* child = MakeSystem("child", 1.0f);
  child->transform()->SetParent(parent->transform(), false);
  parent->main().playOnAwake = child->main().playOnAwake = false;
  child->emission().rateOverTime = 8.0f;
  parent->Play(false);
  Frames(2, kFrame);
  EXPECT_EQ(child->particleCount(), 0) << "withChildren false";
  parent->Play();
  Frames(2, kFrame);
  EXPECT_EQ(child->particleCount(), 2);
  parent->Stop();
  EXPECT_TRUE(parent->IsAlive()) << "the child's particles still live";
  EXPECT_FALSE(parent->IsAlive(false));
  Frames(8, kFrame);
  EXPECT_FALSE(parent->IsAlive());
}

TEST_F(ParticleSystemTest, SimulationSpaceDecidesWhetherParticlesMoveWithTheirObject) {
  struct Case {
    ParticleSystemSimulationSpace space;
    Vector3 storedAfterMove;  // the particle's position as the system keeps it
    Vector3 velocity;         // its velocity, in that space
  } cases[] = {
      // Local: kept in the object's frame, so it goes where the object goes; its velocity is along local z.
      {ParticleSystemSimulationSpace::Local, {0, 0, 0}, {0, 0, 2}},
      // World: born where the object was, turned as the object was, left behind when it moves on.
      {ParticleSystemSimulationSpace::World, {1, 0, 0}, {2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.space));
    Player::Reset();
    ParticleSystem* ps = MakeSystem("fx", 5, 2);
    ps->main().simulationSpace = c.space;
    ps->main().playOnAwake = false;
    ps->transform()->SetPosition({1, 0, 0});
    ps->transform()->SetEulerAngles({0, 90, 0});  // local z points along world x
    ps->Emit(1);
    ps->transform()->SetPosition({5, 0, 0});
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.position.x, c.storedAfterMove.x, 1e-4f);
    EXPECT_NEAR(p.position.z, c.storedAfterMove.z, 1e-4f);
    EXPECT_NEAR(p.velocity.x, c.velocity.x, 1e-4f);
    EXPECT_NEAR(p.velocity.z, c.velocity.z, 1e-4f);
  }
}

TEST_F(ParticleSystemTest, ATrailEmitsPerUnitTravelledAlongTheWay) {
  ParticleSystem* ps = MakeSystem("trail", 10);
  ps->main().simulationSpace = ParticleSystemSimulationSpace::World;
  ps->emission().rateOverDistance = 4.0f;
  Frames(1, kFrame);
  EXPECT_EQ(ps->particleCount(), 0) << "not moved yet";
  ps->transform()->SetPosition({1, 0, 0});
  Frames(1, kFrame);
  ASSERT_EQ(ps->particleCount(), 4);
  // Spread over the way from 0 to 1, the last one where the object is now.
  EXPECT_NEAR(ps->particles()[0].position.x, 0.25f, 1e-4f);
  EXPECT_NEAR(ps->particles()[3].position.x, 1.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, StartSettingsGiveEachNewbornItsRotationPerAxisSizeAndColour) {
  ParticleSystem* ps = MakeSystem("fx");
  ps->main().playOnAwake = false;
  ps->main().startRotation = 0.5f;
  ps->main().startRotationX = 0.25f;
  ps->main().startRotationY = 1.5f;
  ps->main().startSize = 0.3f;
  ps->main().startColor = Color(1, 0, 0, 0.5f);
  ps->Emit(1);
  ps->main().startRotation3D = true;
  ps->Emit(1);
  ASSERT_EQ(ps->particleCount(), 2);
  const Particle& flat = ps->particles()[0];
  EXPECT_EQ(flat.rotation3D.x, 0.0f) << "one axis only";
  EXPECT_EQ(flat.rotation3D.y, 0.0f);
  EXPECT_FLOAT_EQ(flat.rotation3D.z, 0.5f);
  const Particle& turned = ps->particles()[1];
  EXPECT_FLOAT_EQ(turned.rotation3D.x, 0.25f);
  EXPECT_FLOAT_EQ(turned.rotation3D.y, 1.5f);
  EXPECT_FLOAT_EQ(turned.rotation3D.z, 0.5f);
  EXPECT_FLOAT_EQ(turned.startSize3D.x, 0.3f);
  EXPECT_FLOAT_EQ(turned.startSize3D.y, 0.3f);
  EXPECT_FLOAT_EQ(turned.startColor.a, 0.5f);

  // The object's scale scales sizes unless only the shape is scaled.
  ps->transform()->SetLocalScale({2, 2, 2});
  ps->Emit(1);
  EXPECT_FLOAT_EQ(ps->particles().back().startSize3D.x, 0.6f);
  ps->main().scalingMode = ParticleSystemScalingMode::Shape;
  ps->Emit(1);
  EXPECT_FLOAT_EQ(ps->particles().back().startSize3D.x, 0.3f);
}

TEST_F(ParticleSystemTest, AHugeRateOrAJumpAcrossTheMapFillsTheSystemAndNoMore) {
  // A template's rate of a billion a second, and a trail whose object is teleported a million units: each
  // frame costs what a full system costs, and the system holds its cap.
  ParticleSystem* ps = MakeSystem("flood");
  ps->emission().rateOverTime = 1e9f;
  ps->main().maxParticles = 50;
  Frames(1, kFrame);
  EXPECT_EQ(ps->particleCount(), 50);
  ps->emission().rateOverTime = MinMaxCurve(std::numeric_limits<float>::infinity());
  Frames(1, kFrame);
  EXPECT_EQ(ps->particleCount(), 50);

  ParticleSystem* trail = MakeSystem("trail");
  trail->main().simulationSpace = ParticleSystemSimulationSpace::World;
  trail->main().maxParticles = 20;
  trail->emission().rateOverDistance = 1000.0f;
  Frames(1, kFrame);
  trail->transform()->SetPosition({1e6f, 0, 0});
  Frames(1, kFrame);
  EXPECT_EQ(trail->particleCount(), 20);
  trail->Clear();
  Frames(1, kFrame);
  EXPECT_EQ(trail->particleCount(), 0) << "standing still: nothing owed from the jump";

  // Simulating a day of a system whose cycle lasts a tenth of a millisecond ends (with its last particles).
  ParticleSystem* fast = MakeSystem("fast", 1);
  fast->main().duration = 1e-4f;
  fast->main().maxParticles = 50;
  fast->emission().bursts = {{0, 1, 1, 1, 0.01f}};
  fast->Simulate(86400);
  EXPECT_EQ(fast->particleCount(), 50) << "the cap, from the last cycles";
  EXPECT_TRUE(fast->isPaused());
}

TEST_F(ParticleSystemTest, ATemplateCarriesTheSettingsAndRefusesWhatDoesNotFit) {
  ParticleSystem* ps = MakeSystem("fx");
  ps->main().startLifetime = MinMaxCurve(1, 2);
  ps->main().startColor = MinMaxGradient(Color::red(), Color::blue());
  ps->main().simulationSpace = ParticleSystemSimulationSpace::World;
  ps->main().startRotation3D = true;
  ps->main().startRotationY = 0.75f;
  ps->emission().bursts = {{0.5f, 2, 4, 3, 0.25f}};
  ps->overLifetime().enabled = true;
  auto* r = ps->sceneObject()->AddComponent<ParticleRenderer>();
  r->SetRenderMode(ParticleSystemRenderMode::VerticalBillboard);
  r->SetSortMode(ParticleSystemSortMode::Distance);
  const nlohmann::json doc = TemplateWriter::WriteTemplate(*ps->sceneObject());
  const nlohmann::json& main = doc["components"][0]["fields"]["main"];
  EXPECT_EQ(main["startLifetime"], nlohmann::json::parse("[1, 2]")) << "two constants as a pair";
  EXPECT_EQ(main["startSpeed"], 0) << "one constant as a number";
  EXPECT_EQ(main["simulationSpace"], "World") << "enumerations by name";
  EXPECT_EQ(doc["components"][1]["fields"]["renderMode"], "VerticalBillboard");

  std::string error;
  Ref<Template> t = Template::Parse(doc.dump(), &error);
  ASSERT_TRUE(t.Get()) << error;
  Ref<SceneObject> copy = Instantiate(*t);
  auto* back = copy->GetComponent<ParticleSystem>();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->main().startLifetime.mode, ParticleSystemCurveMode::TwoConstants);
  EXPECT_FLOAT_EQ(back->main().startLifetime.constantMax, 2);
  EXPECT_TRUE(back->main().startColor.twoColors);
  EXPECT_FLOAT_EQ(back->main().startColor.colorMax.b, 1);
  EXPECT_FLOAT_EQ(back->main().startRotationY.constant(), 0.75f);
  ASSERT_EQ(back->emission().bursts.size(), 1u);
  EXPECT_EQ(back->emission().bursts[0].maxCount, 4);
  EXPECT_EQ(back->emission().bursts[0].cycleCount, 3);
  EXPECT_TRUE(back->overLifetime().enabled);
  EXPECT_EQ(copy->GetComponent<ParticleRenderer>()->sortMode(), ParticleSystemSortMode::Distance);
  copy->SetName("fx");
  EXPECT_EQ(TemplateWriter::WriteTemplate(*copy), doc) << "writes the same again";

  // Values that do not fit are refused with a reason, and leave the settings as they were.
  struct NoReferences final : FieldReadContext {
    bool ResolveReference(const nlohmann::json&, const Type&, Ref<VelmarObject>&) override { return false; }
  } ctx;
  const FieldTable::Field* field = nullptr;
  for (const FieldTable::Field* f : FieldRegistry::Collect(ParticleSystem::StaticType())) {
    if (f->name == "main") field = f;
  }
  ASSERT_NE(field, nullptr);
  struct Bad {
    const char* main;
    const char* says;
  } bad[] = {
      {R"({"startLifetime": [1, 2, 3]})", "expected [min, max]"},
      {R"({"startSpeed": "fast"})", "expected a number"},
      {R"({"startSize": {"constant": 1, "shape": 2}})", "no such member"},
      {R"({"simulationSpace": "Galaxy"})", "names no value"},
      {R"({"startColor": {"min": [1, 0, 0, 1]}})", "expected a colour"},
      {R"({"startDelay": {"mode": "Sometimes"}})", "names no value"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.main);
    ctx.error.clear();
    EXPECT_FALSE(field->read(*back, nlohmann::json::parse(b.main), ctx));
    EXPECT_NE(ctx.error.find(b.says), std::string::npos) << ctx.error;
  }
  EXPECT_FLOAT_EQ(back->main().startLifetime.constantMax, 2) << "left alone";
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
  auto positions = [](uint32_t seed) {
    Player::Reset();
    Ref<SceneObject> o = SceneObject::Create("fx");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->main().playOnAwake = false;
    ps->SetRandomSeed(seed);
    ps->Play();
    ps->Emit(5);
    std::vector<float> xs;
    for (const Particle& p : ps->particles()) xs.push_back(p.position.x);
    return xs;
  };
  EXPECT_EQ(positions(3), positions(3));
  EXPECT_NE(positions(3), positions(4));
}

TEST_F(ParticleSystemTest, DeactivatingTheObjectDropsItsParticlesAndReactivatingPlaysAgain) {
  ParticleSystem* ps = MakeSystem("fx");
  ps->emission().rateOverTime = 8.0f;
  Frames(2, kFrame);
  EXPECT_EQ(ps->particleCount(), 2);
  ps->sceneObject()->SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  Frames(2, kFrame);
  ps->sceneObject()->SetActive(true);
  Frames(1, kFrame);
  EXPECT_EQ(ps->particleCount(), 1) << "played on awake again";
}

}  // namespace
}  // namespace velmar
