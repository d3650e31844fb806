#include <gtest/gtest.h>

#include <vector>

#include "engine/loop/Player.h"
#include "host/boot/Timer.h"
#include "host/boot/TimerContainer.h"
#include "host/boot/root.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using velmar::MakeRef;
using velmar::Ref;

class TimerTest : public velmar::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root::timerContainer().Clear();
  }
  void TearDown() override {
    root::timerContainer().Clear();
    EngineTest::TearDown();
  }
  /// Moves the real-time clock to `ms` after start, then runs one container pass.
  static void StepTo(double ms) {
    velmar::VirtualClock* clock = velmar::Player::virtualClock();
    clock->Advance(ms / 1000.0 - clock->Now());
    root::timerContainer().Update();
  }
  struct Firing {
    int64_t atMs;
    int callCountDelta, leftTimeAfter;
  };
};

TEST_F(TimerTest, FiringScheduleKeepsThePhase) {
  struct Case {
    const char* name;
    int period;
    uint32_t loop;
    std::vector<int> steps;          // clock values of the container passes, ms
    std::vector<Firing> expected;    // firings in order
    bool deadAtEnd;
  };
  const Case cases[] = {
      {"30ms stepped every 20ms", 30, 0, {20, 40, 60, 80, 100, 120},
       {{40, 1, 20}, {60, 1, 30}, {100, 1, 20}, {120, 1, 30}}, false},
      {"one late step counts the periods", 30, 0, {95}, {{95, 3, 25}}, false},
      {"limited to two firings", 10, 2, {10, 20, 30}, {{10, 1, 10}, {20, 1, 0}}, true},
      {"time 0 fires on every pass", 0, 0, {1, 2, 3}, {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root::timerContainer().Clear();
    velmar::Player::Reset();
    std::vector<Firing> got;
    Ref<Timer> t = MakeRef<Timer>("t", c.period, c.loop, [&](Timer& self) {
      got.push_back({Timer::NowInMs(), self.CallCountDelta, self.LeftTime});
    });
    for (int ms : c.steps) StepTo(ms);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].atMs, c.expected[i].atMs) << "firing " << i;
      EXPECT_EQ(got[i].callCountDelta, c.expected[i].callCountDelta) << "firing " << i;
      EXPECT_EQ(got[i].leftTimeAfter, c.expected[i].leftTimeAfter) << "firing " << i;
    }
    EXPECT_EQ(t->Dead, c.deadAtEnd);
    EXPECT_EQ(t->container == nullptr, c.deadAtEnd);  // removed in the pass that ended it
  }
}

TEST_F(TimerTest, LateStepCountsEveryPeriodInCallCount) {
  Ref<Timer> t = MakeRef<Timer>("t", 30, 0, [](Timer&) {});
  StepTo(95);
  EXPECT_EQ(t->CallCount, 3);
  EXPECT_EQ(t->LeftTime, 25);
}

TEST_F(TimerTest, IntervalCallbackIsIndependentAndFiresAtMostOncePerPass) {
  int mains = 0, intervals = 0;
  Ref<Timer> t = MakeRef<Timer>("t", 1000, 0, [&](Timer&) { ++mains; });
  t->SetIntervalCall(10, [&](Timer&) { ++intervals; });
  StepTo(35);  // three periods passed, one call
  EXPECT_EQ(intervals, 1);
  EXPECT_EQ(t->leftInterval, 5);  // 10 + (-25 rem 10)
  StepTo(40);
  EXPECT_EQ(intervals, 2);
  EXPECT_EQ(mains, 0);

  for (int interval : {0, -5}) {
    t->SetIntervalCall(interval, [&](Timer&) { ++intervals; });
    EXPECT_FALSE(t->intervalCallback);
    EXPECT_EQ(t->TargetInterval, 0);
  }
}

TEST_F(TimerTest, StopFromTheIntervalCallbackSkipsTheMainCallback) {
  int mains = 0;
  Ref<Timer> t = MakeRef<Timer>("t", 10, 0, [&](Timer&) { ++mains; });
  t->SetIntervalCall(10, [](Timer& self) { self.Stop(); });
  StepTo(10);
  EXPECT_EQ(mains, 0);
  EXPECT_TRUE(t->Dead);
  EXPECT_EQ(root::timerContainer().Count(), 0);
}

TEST_F(TimerTest, ResetRevivesADeadTimerAndRejoinsTheContainer) {
  int fired = 0;
  Ref<Timer> t = MakeRef<Timer>("t", 10, 1, [&](Timer&) { ++fired; });
  t->SetIntervalCall(5, [](Timer&) {});
  StepTo(10);
  ASSERT_TRUE(t->Dead);
  ASSERT_EQ(t->container, nullptr);
  t->ResetTimer(20, 0, [&](Timer&) { fired += 10; });
  EXPECT_FALSE(t->Dead);
  EXPECT_EQ(t->container, &root::timerContainer());
  EXPECT_FALSE(t->intervalCallback);
  EXPECT_EQ(t->TargetInterval, 5);  // the period fields stay
  StepTo(30);
  EXPECT_EQ(fired, 11);
}

TEST_F(TimerTest, ScriptWrittenZeroIntervalPeriodDoesNotDivideByZero) {
  int intervals = 0;
  Ref<Timer> t = MakeRef<Timer>("t", 1000, 0, [](Timer&) {});
  t->SetIntervalCall(10, [&](Timer&) { ++intervals; });
  t->TargetInterval = 0;
  StepTo(10);
  StepTo(11);
  EXPECT_EQ(intervals, 2);
}

TEST_F(TimerTest, CallbackThatClearsTheContainerEndsThePassCleanly) {
  std::vector<std::string> order;
  Ref<Timer> a = MakeRef<Timer>("a", 10, 0, [&](Timer&) { order.push_back("a"); });
  Ref<Timer> b = MakeRef<Timer>("b", 10, 0, [&](Timer&) {
    order.push_back("b");
    root::timerContainer().Clear();
    (void)MakeRef<Timer>("c", 0, 0, [&](Timer&) { order.push_back("c"); });  // joins the next pass
  });
  Ref<Timer> last = MakeRef<Timer>("d", 10, 0, [&](Timer&) { order.push_back("d"); });
  StepTo(10);
  // Newest first: d, then b clears; a is never reached, c waits for the next pass.
  EXPECT_EQ(order, (std::vector<std::string>{"d", "b"}));
  EXPECT_TRUE(a->Dead);
  EXPECT_EQ(root::timerContainer().Count(), 1);
  StepTo(11);
  EXPECT_EQ(order.back(), "c");
}

TEST_F(TimerTest, TimersAddedDuringAPassWaitForTheNextOne) {
  int inner = 0;
  Ref<Timer> keep;
  Ref<Timer> t = MakeRef<Timer>("outer", 10, 1, [&](Timer&) {
    keep = MakeRef<Timer>("inner", 0, 0, [&](Timer&) { ++inner; });
  });
  StepTo(10);
  EXPECT_EQ(inner, 0);
  StepTo(11);
  EXPECT_EQ(inner, 1);
}

TEST_F(TimerTest, TimersKeepTheirScheduleAfterWeeksOfUptime) {
  // 30 days: past the 24.8 days an int32 of milliseconds holds, and far past
  // the 4.6 hours in which a float still tells milliseconds apart.
  constexpr double kStart = 30.0 * 86400.0 * 1000.0;
  StepTo(kStart);
  EXPECT_EQ(Timer::NowInMs(), int64_t{2592000000});
  std::vector<Firing> got;
  Ref<Timer> t = MakeRef<Timer>("late", 30, 0, [&](Timer& self) {
    got.push_back({Timer::NowInMs(), self.CallCountDelta, self.LeftTime});
  });
  for (int ms : {20, 40, 61}) StepTo(kStart + ms);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].atMs, int64_t{2592000040});
  EXPECT_EQ(got[0].leftTimeAfter, 20);
  EXPECT_EQ(got[1].atMs, int64_t{2592000061});
  EXPECT_EQ(got[1].leftTimeAfter, 29);
  // A gap longer than an int32 of milliseconds counts every period and keeps going.
  StepTo(kStart + 61 + 3.0e9);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_GT(got[2].callCountDelta, 1);
  EXPECT_FALSE(t->Dead);
}

TEST_F(TimerTest, NowInMsRoundsHalfToEven) {
  velmar::VirtualClock* clock = velmar::Player::virtualClock();
  clock->Advance(0.0125);  // 12.5 ms: ties go to the even neighbour
  EXPECT_EQ(Timer::NowInMs(), 12);
  velmar::Player::Reset();
  velmar::Player::virtualClock()->Advance(0.0005);  // 0.5 ms
  EXPECT_EQ(Timer::NowInMs(), 0);
  velmar::Player::Reset();
  velmar::Player::virtualClock()->Advance(0.0015);  // 1.5 ms
  EXPECT_EQ(Timer::NowInMs(), 2);
}

}  // namespace
}  // namespace game
