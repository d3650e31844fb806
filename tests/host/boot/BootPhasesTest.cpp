// BootPhases: off by default; once enabled, marks close phases in order and the report ends the recording.
#include "host/boot/BootPhases.h"

#include <gtest/gtest.h>

namespace game {
namespace {

struct BootPhasesTest : ::testing::Test {
  // The recording state is static, so it is reset after each test; otherwise the test that expects
  // nothing to be recorded by default would depend on the order of the tests.
  void TearDown() override { BootPhases::ResetForTests(); }
};

TEST_F(BootPhasesTest, RecordsNothingUnlessEnabled) {
  BootPhases::Mark("a");
  BootPhases::Report();
  EXPECT_TRUE(BootPhases::Phases().empty());
}

TEST_F(BootPhasesTest, MarksClosePhasesInOrderUntilTheReport) {
  BootPhases::Enable();
  BootPhases::Mark("first");
  BootPhases::Mark("second");
  BootPhases::Report();
  BootPhases::Mark("after the report");
  const auto phases = BootPhases::Phases();
  // Two marks give three entries, because the time before the first mark is kept as "process
  // start". The mark made after the report adds none.
  ASSERT_EQ(phases.size(), 3u);
  EXPECT_EQ(phases[0].name, "process start");
  EXPECT_GT(phases[0].cpuMs, 0.0) << "the process's CPU time before the first mark";
  EXPECT_EQ(phases[1].name, "first");
  EXPECT_EQ(phases[2].name, "second");
  for (const auto& p : phases) {
    // Zero is allowed, since hardly anything runs between the marks.
    EXPECT_GE(p.cpuMs, 0.0) << p.name;
    EXPECT_GE(p.wallMs, 0.0) << p.name;
    EXPECT_EQ(p.frames, 0u) << p.name << ": no frame ran";
  }
}

}  // namespace
}  // namespace game
