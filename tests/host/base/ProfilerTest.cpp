// The debug console's profiler: the tree that nested sections make, its dump with counts and times per
// period and the maxima from the second period on, levels, reset, unmatched pops, recording only while
// the console allows it, and the host's sample scopes (timers) feeding it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/loop/Player.h"
#include "host/base/ProfileSample.h"
#include "host/base/Profiler.h"
#include "host/boot/Timer.h"
#include "host/boot/TimerContainer.h"
#include "host/boot/root.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

bool recordingAllowed = true;

class ProfilerTest : public velmar::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Profiler::ResetForTests();
    recordingAllowed = true;
    Profiler::SetCanProfile([] { return recordingAllowed; });
  }
  void TearDown() override {
    Profiler::ResetForTests();
    root::timerContainer().Clear();
    EngineTest::TearDown();
  }
  static void Wait(double seconds) { velmar::Player::virtualClock()->Advance(seconds); }
  static Profiler& P() { return Profiler::ins(); }
  /// One section of `ms` milliseconds, with `inner` run inside it.
  template <typename F>
  static void Section(const char* name, double ms, F inner) {
    P().Push(name);
    Wait(ms / 1000.0);
    inner();
    P().Pop();
  }
  static void Section(const char* name, double ms) {
    Section(name, ms, [] {});
  }
  /// The dump of the period that ends now (a second after the last one).
  static std::string DumpNow() {
    Wait(1.01);  // a little more than the second: the pacing reads the clock in float seconds
    std::optional<std::string> text = P().Dump();
    EXPECT_TRUE(text.has_value());
    return text.value_or("<null>");
  }
};

TEST_F(ProfilerTest, NestedSectionsDumpCountsAndTimesAndTheMaximaFromTheSecondPeriod) {
  // Period 1: "update" twice (2 ms + 1 ms inner, then 3 ms), "draw" once with two children.
  Section("update", 2, [] { Section("script", 1); });
  Section("update", 3);
  Section("draw", 0.25, [] {
    Section("sprites", 0.5);
    Section("text", 0.04);
  });
  EXPECT_EQ(DumpNow(),
            "[update] cnt:2, time:6, maxc:0, maxt:0\n"
            ". [script] cnt:1, time:1, maxc:0, maxt:0\n"
            "[draw] cnt:1, time:0.8, maxc:0, maxt:0\n"
            ". [sprites] cnt:1, time:0.5, maxc:0, maxt:0\n"
            ". [text] cnt:1, time:0, maxc:0, maxt:0\n");
  // Period 2: the counts start again; the maxima are this period's (the first one never counts).
  Section("update", 1);
  EXPECT_EQ(DumpNow(),
            "[update] cnt:1, time:1, maxc:1, maxt:1\n"
            ". [script] cnt:0, time:0, maxc:0, maxt:0\n"
            "[draw] cnt:0, time:0, maxc:0, maxt:0\n"
            ". [sprites] cnt:0, time:0, maxc:0, maxt:0\n"
            ". [text] cnt:0, time:0, maxc:0, maxt:0\n");
  // Period 3: a smaller period keeps the larger maxima.
  Section("update", 4);
  Section("update", 4);
  Section("update", 4);
  EXPECT_EQ(DumpNow().substr(0, 41), "[update] cnt:3, time:12, maxc:3, maxt:12\n");
}

TEST_F(ProfilerTest, DumpIsNullBetweenItsOneSecondTicks) {
  Wait(1.0);
  EXPECT_TRUE(P().Dump().has_value());
  Wait(0.5);
  EXPECT_FALSE(P().Dump().has_value());
  Wait(0.5);
  EXPECT_TRUE(P().Dump().has_value());
}

TEST_F(ProfilerTest, LevelsCutTheTree) {
  Section("a", 1, [] { Section("b", 1, [] { Section("c", 1); }); });
  struct Case {
    int32_t level;
    const char* text;
  };
  const Case cases[] = {
      {0, ""},
      {1, "[a] cnt:0, time:0, maxc:0, maxt:0\n"},
      {2, "[a] cnt:0, time:0, maxc:0, maxt:0\n. [b] cnt:0, time:0, maxc:0, maxt:0\n"},
      {10,
       "[a] cnt:0, time:0, maxc:0, maxt:0\n. [b] cnt:0, time:0, maxc:0, maxt:0\n. . [c] cnt:0, time:0, maxc:0, "
       "maxt:0\n"},
  };
  (void)DumpNow();  // the first period closes; the rest show zeros
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    P().SetLevel(c.level);
    EXPECT_EQ(DumpNow(), c.text);
  }
}

TEST_F(ProfilerTest, ResetStartsAnEmptyTree) {
  Section("a", 1);
  P().Push("open");
  P().Reset();
  EXPECT_EQ(P().curNode, P().root.get());
  EXPECT_EQ(DumpNow(), "");
}

TEST_F(ProfilerTest, APopWithoutItsPushStaysAtTheTop) {
  P().Pop();
  P().Pop();
  Section("a", 1);
  EXPECT_EQ(P().curNode, P().root.get());
  EXPECT_EQ(DumpNow(), "[a] cnt:1, time:1, maxc:0, maxt:0\n");
}

TEST_F(ProfilerTest, NothingIsRecordedWhileTheConsoleSaysNo) {
  recordingAllowed = false;
  Section("hidden", 1);
  recordingAllowed = true;
  EXPECT_EQ(DumpNow(), "");
  Profiler::SetCanProfile(nullptr);  // no console at all
  Section("none", 1);
  EXPECT_EQ(DumpNow(), "");
}

TEST_F(ProfilerTest, HostSamplesReachItOnlyWhileConnected) {
  {
    MORLUNE_PROFILE_SAMPLE("before");
    Wait(0.001);
  }
  Profiler::ConnectSamples(true);
  {
    MORLUNE_PROFILE_SAMPLE("outer");
    Wait(0.002);
    MORLUNE_PROFILE_SAMPLE("inner");
    Wait(0.001);
  }
  // A timer's callback runs inside a section named after the timer.
  velmar::Ref<Timer> timer = velmar::MakeRef<Timer>("heartbeatTimer", 10, 1, [](Timer&) { Wait(0.003); });
  root::timerContainer().Add(*timer);
  Wait(0.02);
  root::timerContainer().Update();
  EXPECT_EQ(DumpNow(),
            "[outer] cnt:1, time:3, maxc:0, maxt:0\n"
            ". [inner] cnt:1, time:1, maxc:0, maxt:0\n"
            "[heartbeatTimer] cnt:1, time:3, maxc:0, maxt:0\n");
  Profiler::ConnectSamples(false);
  {
    MORLUNE_PROFILE_SAMPLE("outer");
    Wait(0.005);
  }
  EXPECT_EQ(DumpNow().substr(0, 37), "[outer] cnt:0, time:0, maxc:0, maxt:0");
}

}  // namespace
}  // namespace game
