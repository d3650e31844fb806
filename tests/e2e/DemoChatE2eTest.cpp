// The demo's chat line as a player meets it: `morlune run` of the built demo on the virtual clock, a
// screenshot once everything is up, and a tap on the line's link replayed from an input file. The screenshot's
// chat band must show the name in its markup colour, the emoticon's yellow face and the link in its colour,
// each where the layout puts it; the tap must reach the root script with the link's target.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/ScreenCapture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Shot {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows bottom-up, as the screen's
};

// Pixels of x0 … x1 × y0 … y1 (screen pixels, origin bottom-left) within `tol` of (r, g, b) in every channel.
int Count(const Shot& s, int x0, int x1, int y0, int y1, int r, int g, int b, int tol) {
  int n = 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const uint8_t* p = &s.rgba[(size_t(y) * size_t(s.width) + size_t(x)) * 4];
      if (std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol) ++n;
    }
  }
  return n;
}

TEST(DemoChatE2e, TheChatLineShowsItsColoursEmoticonAndLinkAndATapOnTheLinkIsLogged) {
  testkit::TempDir dir;
  // The chat line's centre is 132 pixels below the screen's centre (1280 × 720); its link 月光剑 sits at its
  // right end, around x 810.
  constexpr int kLineY = 360 - 132;
  {
    std::ofstream taps(dir / "taps.jsonl");
    taps << R"({"t": 9.5, "touch": 0, "phase": "began", "x": 810, "y": )" << kLineY << "}\n";
    taps << R"({"t": 9.6, "touch": 0, "phase": "ended", "x": 810, "y": )" << kLineY << "}\n";
  }
  const fs::path shot = dir / "chat.png";
  const fs::path log = dir / "run.log";
  // Frame 450 is at 9 s on the virtual clock (20 ms a frame), before the tap walks the player away.
  const int rc = testkit::RunToEnd(
      {MORLUNE_EXE, "run", "--virtual-time", "20", "--buildin", (fs::path(MORLUNE_DEMO_DIR) / "buildin").string(),
       "--cdn", "file://" + (fs::path(MORLUNE_DEMO_DIR) / "cdn").string() + "/", "--data", (dir / "data").string(),
       "--seconds", "11", "--input", (dir / "taps.jsonl").string(), "--screenshot", "450:" + shot.string(), "--set",
       "register.demo.stay=true"},
      log);
  const std::string out = testkit::ReadWholeFile(log);
  EXPECT_EQ(rc, 0) << out;
  const size_t loaded = out.find("聊天已加载：DemoChat");
  ASSERT_NE(loaded, std::string::npos) << out;
  EXPECT_NE(out.find("demo chat: link item:1001", loaded), std::string::npos) << out;
  EXPECT_EQ(out.find("[warning]"), std::string::npos) << out;
  EXPECT_EQ(out.find("[error]"), std::string::npos) << out;

  Shot s;
  std::string error;
  ASSERT_TRUE(velmar::ScreenCapture::ReadPng(shot.string(), s.rgba, s.width, s.height, &error)) << error;
  ASSERT_EQ(s.width, 1280);
  ASSERT_EQ(s.height, 720);
  const int y0 = kLineY - 14, y1 = kLineY + 14;
  // The name 星尘 in [ffcc33], at the line's left end.
  EXPECT_GE(Count(s, 420, 500, y0, y1, 0xFF, 0xCC, 0x33, 40), 40) << "name colour; screenshot " << shot;
  // The emoticon's face (255, 214, 64) after "Morlune", and nowhere in the name's colour band by mistake.
  EXPECT_GE(Count(s, 670, 730, y0, y1, 255, 214, 64, 30), 150) << "emoticon; screenshot " << shot;
  // The link 月光剑 in [55ccff] at the right end; none of its colour left of it.
  EXPECT_GE(Count(s, 760, 860, y0, y1, 0x55, 0xCC, 0xFF, 40), 40) << "link colour; screenshot " << shot;
  EXPECT_EQ(Count(s, 360, 740, y0, y1, 0x55, 0xCC, 0xFF, 40), 0) << "link colour outside the link";
  // Below the panel the player's figure stands on the map: its red coat 280 pixels below the view's centre.
  EXPECT_GE(Count(s, 620, 660, 80, 120, 217, 51, 89, 30), 250) << "player figure; screenshot " << shot;
  // Plain text (the line's own colour) between the name and the emoticon: 欢迎来到 Morlune.
  EXPECT_GE(Count(s, 500, 680, y0, y1, 242, 235, 209, 40), 80) << "plain text; screenshot " << shot;
}

}  // namespace
