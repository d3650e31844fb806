// The demo's widgets screen as a player meets it: `morlune run` of the built demo on the virtual clock, with
// taps, drags and typing replayed from an input file. A new tab is logged once; tapping the tab that is on
// already reports nothing. The controls take a name typed and submitted, a class picked from the dropdown
// and the joystick, and draw: a screenshot shows the two looks of a toggle, the slider's fill and the text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Color32.h"
#include "engine/render/ScreenCapture.h"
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

TEST(DemoWidgetsE2e, TheControlsTakeTypingAPickAndTheJoystickAndDrawThem) {
  testkit::TempDir dir;
  {
    // Screen pixels, origin bottom-left. The controls panel spans x 930 … 1270, y 425 … 710: the name field
    // is centred at (1100, 555), the dropdown at (1050, 467) with its open list's third item at (1050, 359);
    // the joystick's pad is centred at (130, 160).
    std::ofstream input(dir / "input.jsonl");
    input << R"({"t": 9.0, "touch": 0, "phase": "began", "x": 1100, "y": 555}
{"t": 9.1, "touch": 0, "phase": "ended", "x": 1100, "y": 555}
{"t": 9.3, "text": "小明"}
{"t": 9.5, "key": "return"}
{"t": 9.7, "touch": 0, "phase": "began", "x": 1050, "y": 467}
{"t": 9.8, "touch": 0, "phase": "ended", "x": 1050, "y": 467}
{"t": 10.0, "touch": 0, "phase": "began", "x": 1050, "y": 359}
{"t": 10.1, "touch": 0, "phase": "ended", "x": 1050, "y": 359}
{"t": 10.3, "touch": 0, "phase": "began", "x": 130, "y": 160}
{"t": 10.4, "touch": 0, "phase": "moved", "x": 190, "y": 160}
{"t": 11.0, "touch": 0, "phase": "ended", "x": 190, "y": 160}
{"t": 11.2, "touch": 0, "phase": "began", "x": 1100, "y": 555}
{"t": 11.3, "touch": 0, "phase": "ended", "x": 1100, "y": 555}
{"t": 11.4, "text": "ab"}
)";
  }
  const fs::path log = dir / "run.log";
  const fs::path shot = dir / "widgets.png";
  const int rc = testkit::RunToEnd(
      {MORLUNE_EXE, "run", "--virtual-time", "20", "--buildin", (fs::path(MORLUNE_DEMO_DIR) / "buildin").string(),
       "--cdn", "file://" + (fs::path(MORLUNE_DEMO_DIR) / "cdn").string() + "/", "--data", (dir / "data").string(),
       "--seconds", "12", "--input", (dir / "input.jsonl").string(), "--set", "register.demo.stay=true", "--screenshot",
       "590:" + shot.string()},
      log);
  const std::string out = testkit::ReadWholeFile(log);
  EXPECT_EQ(rc, 0) << out;
  const size_t loaded = out.find("控件已加载：DemoWidgets");
  ASSERT_NE(loaded, std::string::npos) << out;
  const size_t named = out.find("输入：小明", loaded);
  EXPECT_NE(named, std::string::npos) << out;
  const size_t picked = out.find("职业：弓手", named);
  EXPECT_NE(picked, std::string::npos) << out;
  EXPECT_EQ(out.find("职业：", picked + 1), std::string::npos) << "one pick, one report\n" << out;
  EXPECT_NE(out.find("摇杆：", picked), std::string::npos) << out;
  EXPECT_EQ(out.find("输入：ab"), std::string::npos) << "the second entry is not submitted\n" << out;

  std::vector<uint8_t> rgba;
  int32_t width = 0, height = 0;
  std::string error;
  ASSERT_TRUE(velmar::ScreenCapture::ReadPng(shot.string(), rgba, width, height, &error)) << error;
  ASSERT_EQ(width, 1280);
  ASSERT_EQ(height, 720);
  auto at = [&](int x, int y) {  // bottom-up, as the screen
    const size_t i = (static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 4;
    return velmar::Color32(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
  };
  auto near = [](velmar::Color32 a, velmar::Color32 b) {
    return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
  };
  auto describe = [](velmar::Color32 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
  };
  // The sound toggle is on: its green check mark inside the white box; the shake toggle is off: white only.
  EXPECT_TRUE(near(at(973, 677), velmar::Color32(51, 191, 77, 255))) << describe(at(973, 677));
  EXPECT_TRUE(near(at(958, 677), velmar::Color32(242, 242, 242, 255))) << describe(at(958, 677));
  EXPECT_TRUE(near(at(1143, 677), velmar::Color32(242, 242, 242, 255))) << describe(at(1143, 677));
  // The volume slider at 60 of 100: orange fill over the first 60 % of its track, the track after it.
  EXPECT_TRUE(near(at(1020, 611), velmar::Color32(242, 140, 38, 255))) << describe(at(1020, 611));
  EXPECT_TRUE(near(at(1220, 611), velmar::Color32(51, 51, 64, 255))) << describe(at(1220, 611));
  // The name field shows the text being typed in dark letters on its light ground, the greeting below it
  // in pale yellow letters on the panel.
  auto count = [&](int x0, int y0, int x1, int y1, auto pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += pred(at(x, y)) ? 1 : 0;
    }
    return n;
  };
  EXPECT_GT(count(955, 545, 990, 566, [](velmar::Color32 c) { return c.r < 90 && c.g < 90 && c.b < 90; }), 20);
  EXPECT_GT(count(950, 505, 1070, 525, [](velmar::Color32 c) { return c.r > 180 && c.g > 180 && c.b < 150; }), 20);
}

}  // namespace
