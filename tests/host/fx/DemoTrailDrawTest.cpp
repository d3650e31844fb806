// The demo's walking player as a player sees it: `morlune run` of the built demo (in this process, as the demo's
// first-screen test runs it) on the virtual clock, one tap to the far left, and screenshots before the walk and
// at two moments of it. The figure hops on its leg (it
// stands higher mid-leg than at rest), footprints appear behind it where there were none, each older one
// fainter, and the map moves under the following camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/morlune/RunCommand.h"
#include "engine/input/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Shot {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows from the bottom up
  [[nodiscard]] const uint8_t* at(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  }
};

Shot Load(const fs::path& file) {
  Shot s;
  std::string error;
  EXPECT_TRUE(velmar::ScreenCapture::ReadPng(file.string(), s.rgba, s.width, s.height, &error)) << error;
  return s;
}

// The figure's red coat: its lowest and highest rows near the middle of the screen's bottom, or {-1, -1}.
std::pair<int, int> CoatRows(const Shot& s) {
  int lo = -1, hi = -1;
  for (int y = 0; y < 200; ++y) {
    for (int x = 600; x < 680; ++x) {
      const uint8_t* c = s.at(x, y);
      if (c[0] > 190 && c[1] < 90 && c[2] > 60 && c[2] < 130) {
        if (lo < 0) lo = y;
        hi = y;
      }
    }
  }
  return {lo, hi};
}

// The footprints on the ground row right of the figure (the way it came): pale cyan dashes over the grass, as
// runs of columns with a blue channel over 150, each with its brightest blue.
std::vector<std::pair<int, int>> Footprints(const Shot& s) {
  std::vector<std::pair<int, int>> runs;  // first column, brightest blue
  bool in = false;
  for (int x = 600; x < s.width; ++x) {
    int blue = 0;
    for (int y = 60; y < 110; ++y) blue = std::max<int>(blue, s.at(x, y)[2]);
    if (blue > 150 && !in) runs.push_back({x, blue});
    if (blue > 150) runs.back().second = std::max(runs.back().second, blue);
    in = blue > 150;
  }
  return runs;
}

TEST(DemoTrailDraw, ThePlayerHopsAlongItsPathAndLeavesFootprintsThatFade) {
  testkit::TempDir dir;
  {
    // Screen pixels, origin bottom-left: the player stands at (640, 80); the tap is 600 pixels to its left.
    std::ofstream taps(dir / "taps.jsonl");
    taps << R"({"t": 10, "touch": 0, "phase": "began", "x": 40, "y": 80})"
         << "\n";
    taps << R"({"t": 10.1, "touch": 0, "phase": "ended", "x": 40, "y": 80})"
         << "\n";
  }
  // Frames of 20 ms: 498 is just before the tap, 530 mid-leg, 560 near the end of the 1.25 s walk.
  const fs::path rest = dir / "rest.png", mid = dir / "mid.png", late = dir / "late.png";
  std::vector<std::string> args = {"--virtual-time", "20",
                                   "--data",         (dir / "data").string(),
                                   "--seconds",      "11.5",
                                   "--input",        (dir / "taps.jsonl").string(),
                                   "--set",          "register.demo.stay=true",
                                   "--screenshot",   "498:" + rest.string(),
                                   "--screenshot",   "530:" + mid.string(),
                                   "--screenshot",   "560:" + late.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // The game's log lines reach the run's echo on standard error, not the engine log's receivers.
  ::testing::internal::CaptureStderr();
  const int rc = morlune::Run(static_cast<int>(argv.size()), argv.data());
  const std::string out = ::testing::internal::GetCapturedStderr();
  velmar::Screen::ResetForTests();
  ASSERT_EQ(rc, 0) << out;
  ASSERT_NE(out.find("demo world: player at 1970, 1930"), std::string::npos) << "walked 600 map pixels left\n" << out;
  // While it plays (what the program's end unloads is not this test's business).
  const std::string play = out.substr(0, out.find("demo teardown"));
  EXPECT_EQ(play.find("[warning]"), std::string::npos) << out;

  const Shot a = Load(rest), b = Load(mid), c = Load(late);
  ASSERT_EQ(a.width, 1280);
  ASSERT_EQ(a.height, 720);

  // The figure stands low in the view, below the panels; mid-leg it is up in its hop, near the end almost down.
  const auto [restLo, restHi] = CoatRows(a);
  const auto [midLo, midHi] = CoatRows(b);
  const auto [lateLo, lateHi] = CoatRows(c);
  ASSERT_GE(restLo, 0) << "the figure is on the screen";
  ASSERT_GE(midLo, 0);
  ASSERT_GE(lateLo, 0);
  EXPECT_GT(midLo, restLo + 12) << "mid-leg the hop lifts it";
  EXPECT_LT(lateLo, midLo) << "coming down again";
  EXPECT_NEAR(midHi - midLo, restHi - restLo, 3) << "the same figure";

  // No footprints before the walk; behind it, several, each farther one (older) fainter.
  EXPECT_TRUE(Footprints(a).empty());
  for (const Shot* s : {&b, &c}) {
    const auto prints = Footprints(*s);
    ASSERT_GE(prints.size(), 5u);
    EXPECT_GT(prints.front().second, 220) << "the newest, next to the feet, nearly at full strength";
    for (size_t i = 1; i < prints.size(); ++i) {
      EXPECT_GT(prints[i].first, prints[i - 1].first + 20) << "spaced along the way";
      EXPECT_LT(prints[i].second, prints[i - 1].second) << "older, fainter";
    }
  }
  EXPECT_GT(Footprints(c).size(), Footprints(b).size()) << "more of the way walked";

  // The camera follows: the map above the panels is not where it was.
  int moved = 0;
  for (int y = 650; y < 715; y += 5) {
    for (int x = 0; x < 1280; x += 5) {
      const uint8_t *p = b.at(x, y), *q = c.at(x, y);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30) ++moved;
    }
  }
  EXPECT_GT(moved, 100);
}

}  // namespace
