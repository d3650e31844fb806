// The demo drawn by `morlune run --screenshot` at a small screen size: its first screen, the logo scene with
// its picture, as a golden image (and a few probes that say what it shows); frame 120, the demo's panel over
// the loading view; and `morlune exec --screenshot`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/morlune/ExecCommand.h"
#include "apps/morlune/RunCommand.h"
#include "engine/input/Screen.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/ScreenCapture.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace velmar::test {
namespace {

namespace fs = std::filesystem;

// Runs `command` (morlune::Run or morlune::Exec) with `args`; returns its status.
int Command(int (*command)(int, char**), std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  const int status = command(static_cast<int>(argv.size()), argv.data());
  Screen::ResetForTests();
  return status;
}

fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::path(::testing::TempDir()) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

Picture ReadShot(const fs::path& file) {
  Picture p;
  std::string error;
  EXPECT_TRUE(ScreenCapture::ReadPng(file.string(), p.rgba, p.width, p.height, &error)) << error;
  return p;
}

// Pixels in the rectangle [x0, x1) × [y0, y1) at least as bright as `level` in each of r, g and b.
int BrightPixels(const Picture& p, int x0, int y0, int x1, int y1, int level) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const Color32 c = p.at(x, y);
      n += c.r >= level && c.g >= level && c.b >= level ? 1 : 0;
    }
  }
  return n;
}

TEST(DemoDraw, FirstScreenIsTheLogoPicture) {
  const fs::path dir = FreshDir("demo-first-screen");
  const fs::path shot = dir / "logo.png";
  // Stopped by the frame limit, mid-boot (frame 20 is one second in on the screenshot clock).
  (void)Command(&morlune::Run, {"--data", (dir / "data").string(), "--screen", "320x180", "--frames", "21",
                                "--screenshot", "20:" + shot.string(), "--log-level", "none"});
  EXPECT_FALSE(GraphicsDevice::isOpen());

  Picture p = ReadShot(shot);
  ASSERT_EQ(p.width, 320);
  ASSERT_EQ(p.height, 180);
  // The crescent moon up right is pale yellow; the sky above the hills is dark blue; the hills darker still.
  EXPECT_TRUE(Near(p.at(213, 135), Color32(255, 240, 196, 255), 24)) << Describe(p.at(213, 135));
  EXPECT_LT(p.at(20, 170).r, 40);
  EXPECT_GT(p.at(20, 170).b, p.at(20, 170).r);
  EXPECT_LT(p.at(160, 5).b, 60);
  ExpectGolden(p, "demo_first_screen", 12);
}

TEST(DemoDraw, Frame120OfAScreenshotRunIsThePanelOverTheLoadingView) {
  // The plain command, without --virtual-time: a headless screenshot run is on the virtual clock, 50 ms a
  // frame, so frame 120 is six seconds in, past the 3.5 s logo and the start-up, on any machine.
  const fs::path dir = FreshDir("demo-frame-120");
  const fs::path shot = dir / "demo.png";
  (void)Command(&morlune::Run, {"--data", (dir / "data").string(), "--screen", "320x180", "--frames", "121",
                                "--screenshot", "120:" + shot.string(), "--log-level", "none"});
  Picture p = ReadShot(shot);
  ASSERT_EQ(p.width, 320);
  // The panel in the middle: its gold title bar over its dark blue body, and light text in the body.
  const Color32 title = p.at(100, 119), body = p.at(100, 89);
  EXPECT_TRUE(title.r > 180 && title.g > 150 && title.b < 140) << "title " << Describe(title);
  EXPECT_TRUE(body.r < 80 && body.b > body.r + 30) << "body " << Describe(body);
  EXPECT_GT(BrightPixels(p, 100, 50, 220, 105, 150), 20) << "the panel's text";
  // The loading line at the bottom reads light on the dark bar.
  const Color32 bar = p.at(40, 10);
  EXPECT_TRUE(bar.r < 90 && bar.g < 90) << "bar " << Describe(bar);
  EXPECT_GT(BrightPixels(p, 0, 2, 320, 30, 160), 40) << "the loading line";
}

TEST(DemoDraw, ExecWritesItsScreenshots) {
  const fs::path dir = FreshDir("exec-screenshot");
  const fs::path script = dir / "blue.js";
  {
    std::ofstream out(script);
    out << "var o = new VelmarEngine.SceneObject('cam');\n"
           "var cam = o.AddComponent(VelmarEngine.Camera.GetType());\n"
           "cam.clearFlags = VelmarEngine.CameraClearFlags.SolidColor;\n"
           "cam.backgroundColor = new VelmarEngine.Color(0, 0, 1, 1);\n";
  }
  const fs::path shot = dir / "blue.png";
  (void)Command(&morlune::Exec,
                {script.string(), "--screen", "64x48", "--frames", "4", "--screenshot", "3:" + shot.string()});
  Picture p = ReadShot(shot);
  ASSERT_EQ(p.width, 64);
  ASSERT_EQ(p.height, 48);
  EXPECT_PIXEL(p, 32, 24, kBlue);
}

}  // namespace
}  // namespace velmar::test
