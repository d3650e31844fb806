// The demo's widgets screen as a player meets it: `morlune run` of the built demo on the virtual clock, with
// taps on its tab bar replayed from an input file. A new tab is logged once; tapping the tab that is on
// already reports nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(DemoWidgetsE2e, TappingTheTabsSwitchesThemAndLogsEachNewTabOnce) {
  testkit::TempDir dir;
  {
    // Screen pixels, origin bottom-left: the tabs are centred at y 610, x 460, 640 and 820.
    std::ofstream taps(dir / "taps.jsonl");
    for (const auto& [t, x] : {std::pair{9.0, 820}, {9.3, 820}, {9.6, 460}}) {
      taps << R"({"t": )" << t << R"(, "touch": 0, "phase": "began", "x": )" << x << R"(, "y": 610})"
           << "\n";
      taps << R"({"t": )" << t + 0.1 << R"(, "touch": 0, "phase": "ended", "x": )" << x << R"(, "y": 610})"
           << "\n";
    }
  }
  const fs::path log = dir / "run.log";
  const int rc = testkit::RunToEnd(
      {MORLUNE_EXE, "run", "--virtual-time", "20", "--buildin", (fs::path(MORLUNE_DEMO_DIR) / "buildin").string(),
       "--cdn", "file://" + (fs::path(MORLUNE_DEMO_DIR) / "cdn").string() + "/", "--data", (dir / "data").string(),
       "--seconds", "12", "--input", (dir / "taps.jsonl").string(), "--set", "register.demo.stay=true"},
      log);
  const std::string out = testkit::ReadWholeFile(log);
  EXPECT_EQ(rc, 0) << out;
  const size_t loaded = out.find("控件已加载：DemoWidgets（当前标签页 0）");
  ASSERT_NE(loaded, std::string::npos) << out;
  const size_t second = out.find("标签页：2", loaded);
  ASSERT_NE(second, std::string::npos) << out;
  const size_t first = out.find("标签页：0", second);
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find("标签页：2", second + 1), std::string::npos) << "the second tap on tab 2 is no change\n" << out;
}

}  // namespace
