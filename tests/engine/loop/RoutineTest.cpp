#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/loop/Player.h"
#include "engine/loop/Routine.h"
#include "engine/loop/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "tests/support/EngineFixture.h"

namespace velmar {
namespace {

class Host : public ScriptBehaviour {
  VELMAR_OBJECT(Host, ScriptBehaviour)
};

// Sets its flag when the routine frame holding it is freed.
struct FrameGuard {
  std::shared_ptr<bool> freed;
  ~FrameGuard() { *freed = true; }
};

// Answers keepWaiting() until released, counting how often it was asked.
class Gate : public VelmarObject {
  VELMAR_OBJECT(Gate, VelmarObject)
 public:
  bool open = false;
  int polls = 0;
  bool keepWaiting() {
    ++polls;
    return !open;
  }
};

class RoutineTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    obj = SceneObject::Create("host");
    host = obj->AddComponent<Host>();
  }
  Ref<SceneObject> obj;
  Host* host = nullptr;
  std::vector<std::string> steps;
};

TEST_F(RoutineTest, RunsToTheFirstSuspensionAtOnceThenOncePerFrame) {
  auto body = [](std::vector<std::string>& out) -> Routine {
    out.push_back("a");
    co_await NextFrame{};
    out.push_back("b");
    co_await NextFrame{};
    out.push_back("c");
  };
  Ref<Coroutine> c = host->StartCoroutine(body(steps));
  EXPECT_EQ(steps, (std::vector<std::string>{"a"}));
  Player::Step(0.02);
  EXPECT_EQ(steps, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(c->IsRunning());
  Player::Step(0.02);
  EXPECT_EQ(steps.back(), "c");
  EXPECT_FALSE(c->IsRunning());
  EXPECT_EQ(host->RunningCoroutineCount(), 0u);
}

TEST_F(RoutineTest, StartedDuringAFrameResumesOnlyInTheNextOne) {
  auto body = [](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await NextFrame{};
    }
  };
  int n = 0;
  host->StartCoroutine(body(n));
  Player::Step(0.02);
  Player::Step(0.02);
  EXPECT_EQ(n, 3);
}

TEST_F(RoutineTest, WaitForSecondsFollowsScaledTimeAndRealtimeDoesNot) {
  auto scaled = [](bool& done) -> Routine {
    co_await WaitForSeconds{1.0f};
    done = true;
  };
  auto real = [](bool& done) -> Routine {
    co_await WaitForSecondsRealtime{1.0f};
    done = true;
  };
  bool scaledDone = false, realDone = false;
  host->StartCoroutine(scaled(scaledDone));
  host->StartCoroutine(real(realDone));
  Time::SetTimeScale(0.5f);
  Player::RunFor(1.02, 0.1);
  EXPECT_TRUE(realDone);
  EXPECT_FALSE(scaledDone);  // only ~0.5 s of game time passed
  Player::RunFor(1.0, 0.1);
  EXPECT_TRUE(scaledDone);
}

TEST_F(RoutineTest, WaitObjectIsPolledOncePerFrame) {
  Ref<Gate> gate = MakeRef<Gate>();
  auto body = [](Ref<Gate> g, bool& done) -> Routine {
    co_await WaitFor(g);
    done = true;
  };
  bool done = false;
  host->StartCoroutine(body(gate, done));
  Frames(3);
  EXPECT_EQ(gate->polls, 3);
  EXPECT_FALSE(done);
  gate->open = true;
  Frames(1);
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineWaitsForItsEnd) {
  auto inner = [](std::vector<std::string>& out) -> Routine {
    co_await NextFrame{};
    co_await NextFrame{};
    out.push_back("inner done");
  };
  auto outer = [](Host* h, std::vector<std::string>& out, Routine (*innerFn)(std::vector<std::string>&)) -> Routine {
    co_await h->StartCoroutine(innerFn(out));
    out.push_back("outer done");
  };
  host->StartCoroutine(outer(host, steps, +inner));
  Frames(5);
  EXPECT_EQ(steps, (std::vector<std::string>{"inner done", "outer done"}));
}

TEST_F(RoutineTest, AWaiterGoesOnInTheFrameTheAwaitedRoutineEnds) {
  // As with a call: the awaited routine's end lets its waiter go on at once,
  // not a frame later; a routine that ends while it is being started still
  // counts as a suspension of its waiter, which goes on in the next frame.
  auto inner = [](int frames) -> Routine {
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
  };
  auto outer = [](Host* h, int frames, int32_t& endedIn, Routine (*innerFn)(int)) -> Routine {
    const int32_t innerEnd = Time::frameCount() + frames;
    co_await h->StartCoroutine(innerFn(frames));
    endedIn = Time::frameCount() - innerEnd;
  };
  for (int frames : {0, 1, 3}) {
    SCOPED_TRACE(frames);
    int32_t late = -1;
    host->StartCoroutine(outer(host, frames, late, +inner));
    Frames(5);
    EXPECT_EQ(late, frames == 0 ? 1 : 0);
  }
}

TEST_F(RoutineTest, StopFreesTheFrameAndNothingAfterTheAwaitRuns) {
  auto freed = std::make_shared<bool>(false);
  auto body = [](std::shared_ptr<bool> f, bool& after) -> Routine {
    FrameGuard g{f};
    co_await WaitForSeconds{10};
    after = true;
  };
  bool after = false;
  Ref<Coroutine> c = host->StartCoroutine(body(freed, after));
  Frames(2);
  host->StopCoroutine(c);
  EXPECT_TRUE(*freed);
  EXPECT_FALSE(c->IsRunning());
  Player::RunFor(11);
  EXPECT_FALSE(after);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheOwnerStopsItsRoutines) {
  auto freedA = std::make_shared<bool>(false), freedB = std::make_shared<bool>(false);
  auto body = [](std::shared_ptr<bool> f) -> Routine {
    FrameGuard g{f};
    for (;;) co_await NextFrame{};
  };
  host->StartCoroutine(body(freedA));
  obj->SetActive(false);
  EXPECT_TRUE(*freedA);
  EXPECT_EQ(host->StartCoroutine(body(freedB)), nullptr);  // inactive owner refuses
  EXPECT_FALSE(*freedB);                                   // the body never ran
  EXPECT_TRUE(Logged(LogType::Error, "couldn't be started"));

  obj->SetActive(true);
  auto freedC = std::make_shared<bool>(false);
  host->StartCoroutine(body(freedC));
  SceneObject::Destroy(obj.Get());
  Frames(1);
  EXPECT_TRUE(*freedC);
}

TEST_F(RoutineTest, DisablingTheBehaviourKeepsItsRoutinesRunning) {
  auto body = [](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await NextFrame{};
    }
  };
  int n = 0;
  host->StartCoroutine(body(n));
  host->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(n, 3);
}

TEST_F(RoutineTest, RoutineThatStopsAllFromInsideEndsAtItsNextSuspension) {
  auto freed = std::make_shared<bool>(false);
  auto body = [](Host* h, std::shared_ptr<bool> f, int& n) -> Routine {
    FrameGuard g{f};
    co_await NextFrame{};
    ++n;
    h->StopAllCoroutines();
    ++n;  // the current step still finishes
    co_await NextFrame{};
    ++n;
  };
  int n = 0;
  host->StartCoroutine(body(host, freed, n));
  Frames(3);
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(*freed);
}

// Routines stopped or started by another routine during a frame's step: a stopped one is not resumed again (its
// frame is freed at once), every other one listed when the step began is resumed exactly once, and a new one waits
// for the next frame.
TEST_F(RoutineTest, StoppingAndStartingRoutinesDuringAStepKeepsTheOthersInStep) {
  struct Counts {
    int x = 0, y = 0, z = 0, d = 0;
    Ref<Coroutine> xRoutine, yRoutine, dRoutine;
  };
  auto loop = [](int& n, std::shared_ptr<bool> f) -> Routine {
    FrameGuard g{f};
    for (;;) {
      co_await NextFrame{};
      ++n;
    }
  };
  // Listed second: stops the one before it (already resumed this frame) and the one after it (not yet).
  auto stopper = [](Host* h, Counts& k, decltype(loop)& body, std::shared_ptr<bool> freedD) -> Routine {
    co_await NextFrame{};
    h->StopCoroutine(k.xRoutine);
    h->StopCoroutine(k.yRoutine);
    k.dRoutine = h->StartCoroutine(body(k.d, freedD));
    for (;;) co_await NextFrame{};
  };
  Counts k;
  auto freedX = std::make_shared<bool>(false), freedY = std::make_shared<bool>(false),
       freedZ = std::make_shared<bool>(false), freedD = std::make_shared<bool>(false);
  k.xRoutine = host->StartCoroutine(loop(k.x, freedX));
  host->StartCoroutine(stopper(host, k, loop, freedD));
  k.yRoutine = host->StartCoroutine(loop(k.y, freedY));
  host->StartCoroutine(loop(k.z, freedZ));
  Frames(1);
  EXPECT_EQ(k.x, 1);  // had its turn before it was stopped
  EXPECT_TRUE(*freedX);
  EXPECT_EQ(k.y, 0);  // stopped before its turn
  EXPECT_TRUE(*freedY);
  EXPECT_EQ(k.z, 1);  // the ones after the stopped ones still had their turn
  EXPECT_EQ(k.d, 0);  // started during the step: waits for the next frame
  EXPECT_EQ(host->RunningCoroutineCount(), 3u);
  Frames(2);
  EXPECT_EQ(k.x, 1);
  EXPECT_EQ(k.y, 0);
  EXPECT_EQ(k.z, 3);
  EXPECT_EQ(k.d, 2);
  host->StopCoroutine(k.dRoutine);  // outside a step, at once
  EXPECT_TRUE(*freedD);
  EXPECT_EQ(host->RunningCoroutineCount(), 2u);
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnerImmediatelyIsSafe) {
  auto body = [](SceneObject* o) -> Routine {
    co_await NextFrame{};
    SceneObject::DestroyImmediate(o);
    co_await NextFrame{};
  };
  host->StartCoroutine(body(obj.Get()));
  obj = nullptr;
  Frames(3);
  EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);
}

TEST_F(RoutineTest, ExceptionInARoutineIsLoggedAndEndsIt) {
  auto body = []() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  };
  Ref<Coroutine> c = host->StartCoroutine(body());
  Frames(1);
  EXPECT_FALSE(c->IsRunning());
  EXPECT_TRUE(Logged(LogType::Exception, "boom"));
}

}  // namespace
}  // namespace velmar
