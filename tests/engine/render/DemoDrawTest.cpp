// The demo's first screen, drawn by `morlune run --screenshot` at a small screen size: the logo scene with
// its picture, as a golden image (and a few probes that say what it shows).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apps/morlune/RunCommand.h"
#include "engine/input/Screen.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/ScreenCapture.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace velmar::test {
namespace {

TEST(DemoDraw, FirstScreenIsTheLogoPicture) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "demo-first-screen";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string shot = (dir / "logo.png").string();
  const std::string data = (dir / "data").string();
  const std::string at = "20:" + shot;
  std::vector<std::string> args = {"--data", data,           "--screen", "320x180",     "--frames",
                                   "21",     "--screenshot", at,         "--log-level", "none"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  (void)morlune::Run(static_cast<int>(argv.size()), argv.data());  // stopped by the frame limit, mid-boot
  Screen::ResetForTests();
  EXPECT_FALSE(GraphicsDevice::isOpen());

  Picture p;
  std::string error;
  ASSERT_TRUE(ScreenCapture::ReadPng(shot, p.rgba, p.width, p.height, &error)) << error;
  ASSERT_EQ(p.width, 320);
  ASSERT_EQ(p.height, 180);
  // The crescent moon up right is pale yellow; the sky above the hills is dark blue; the hills darker still.
  EXPECT_TRUE(Near(p.at(213, 135), Color32(255, 240, 196, 255), 24)) << Describe(p.at(213, 135));
  EXPECT_LT(p.at(20, 170).r, 40);
  EXPECT_GT(p.at(20, 170).b, p.at(20, 170).r);
  EXPECT_LT(p.at(160, 5).b, 60);
  ExpectGolden(p, "demo_first_screen", 12);
}

}  // namespace
}  // namespace velmar::test
