// The demo's camera effect as a player meets it: `morlune run` of the built demo on the virtual clock, a tap
// on the "灰度" button under the motion panel, and screenshots before and after: the world turns grey while
// the UI over it keeps its colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/ScreenCapture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

/// The largest difference between two colour channels of any pixel of the rectangle (bottom-up rows).
int MostColour(const std::vector<uint8_t>& rgba, int width, int x0, int y0, int x1, int y1) {
  int most = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      most = std::max(most, std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}));
    }
  }
  return most;
}

TEST(DemoCameraEffectE2e, TheGreyButtonTurnsTheWorldGreyAndLeavesTheUi) {
  testkit::TempDir dir;
  {
    // Screen pixels, origin bottom-left: the button is centred at (130, 270) of the 1280 × 720 screen.
    std::ofstream taps(dir / "taps.jsonl");
    taps << R"({"t": 9.0, "touch": 0, "phase": "began", "x": 130, "y": 270})"
         << "\n"
         << R"({"t": 9.1, "touch": 0, "phase": "ended", "x": 130, "y": 270})"
         << "\n";
  }
  const fs::path log = dir / "run.log";
  const std::string before = (dir / "before.png").string(), after = (dir / "after.png").string();
  const int rc = testkit::RunToEnd({MORLUNE_EXE,      "run",
                                    "--virtual-time", "20",
                                    "--buildin",      (fs::path(MORLUNE_DEMO_DIR) / "buildin").string(),
                                    "--cdn",          "file://" + (fs::path(MORLUNE_DEMO_DIR) / "cdn").string() + "/",
                                    "--data",         (dir / "data").string(),
                                    "--seconds",      "11",
                                    "--input",        (dir / "taps.jsonl").string(),
                                    "--set",          "register.demo.stay=true",
                                    "--screenshot",   "420:" + before,
                                    "--screenshot",   "520:" + after},
                                   log);
  const std::string out = testkit::ReadWholeFile(log);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("镜头效果：开"), std::string::npos) << out;

  std::vector<uint8_t> a, b;
  int32_t w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(velmar::ScreenCapture::ReadPng(before, a, w, h, &error)) << error;
  ASSERT_TRUE(velmar::ScreenCapture::ReadPng(after, b, w, h, &error)) << error;
  ASSERT_EQ(1280, w);
  // World ground left of the panels, above the motion panel.
  EXPECT_GT(MostColour(a, w, 100, 480, 300, 560), 20) << "the ground is green before";
  EXPECT_LE(MostColour(b, w, 100, 480, 300, 560), 3) << "and grey after";
  // The motion panel (overlay UI) is not under the camera's effect.
  EXPECT_GT(MostColour(b, w, 50, 320, 100, 400), 100) << "the panel keeps its yellow";
}

}  // namespace
