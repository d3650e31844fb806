// The open debug console as a player sees it: the window over the screen, the three tabs with the log tab
// selected, the toolbar, and the log panel showing white info lines, yellow warnings and red errors. The
// lines carry the local time, so the picture is checked by probes and colour counts, not a golden image;
// it is written to the test's temporary folder (console_open.png, console_profiler.png) for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/Application.h"
#include "engine/scene/Resources.h"
#include "host/HostTypes.h"
#include "host/base/Log.h"
#include "host/base/Profiler.h"
#include "host/base/Settings.h"
#include "host/boot/root.h"
#include "host/ui/OutPutPanel.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

using velmar::Color32;
using velmar::test::Picture;

/// The boot component's heartbeat without a VM: timers, then the console.
class ConsoleHeartbeat final : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(ConsoleHeartbeat, velmar::ScriptBehaviour)
 public:
  void FixedUpdate() override { root::Heartbeat(nullptr); }
};

class ConsoleDraw : public velmar::test::RenderTest {
 protected:
  static constexpr int kW = 960, kH = 540;  // three quarters of the template's 1280 x 720
  void SetUp() override {
    RenderTest::SetUp();
    RegisterHostTypes();
    OutPutPanel::Dispose();
    Profiler::ResetForTests();
    velmar::Resources::UnloadAll();
    dir_.Write("outputPanel.prefab",
               testkit::ReadWholeFile(std::string(MORLUNE_CONTENT_DIR "/demo/ui/DebugConsole.prefab")));
    velmar::Application::SetResourcesPath(dir_.path().string());
    velmar::Screen::SetResolution(kW, kH, false);
  }
  void TearDown() override {
    OutPutPanel::Dispose();
    Profiler::ResetForTests();
    Settings::ResetForTests();
    velmar::Resources::UnloadAll();
    RenderTest::TearDown();
  }
  /// A point of the 1280 x 720 template, in screen pixels.
  static Color32 At(const Picture& p, float x, float y) {
    return p.at(static_cast<int32_t>(x * kW / 1280), static_cast<int32_t>(y * kH / 720));
  }
  static void Save(const Picture& p, const char* name) {
    const std::string path = (std::filesystem::path(::testing::TempDir()) / name).string();
    std::string error;
    EXPECT_TRUE(velmar::ScreenCapture::WritePng(path, p.rgba, p.width, p.height, &error)) << error;
  }
  /// Pixels of the log area (template x 28…1252, y 28…636) whose colour passes `is`.
  template <typename F>
  static int Count(const Picture& p, F is) {
    int n = 0;
    for (int32_t y = 28 * kH / 720; y < 636 * kH / 720; ++y)
      for (int32_t x = 28 * kW / 1280; x < 1252 * kW / 1280; ++x) n += is(p.at(x, y)) ? 1 : 0;
    return n;
  }
  /// The console open, as after the gesture, the password and the show button.
  static OutPutPanel& Open() {
    OutPutPanel& c = OutPutPanel::ins();
    EXPECT_TRUE(c.PreLoadUIRes());
    velmar::SceneObject::Create("heartbeat")->AddComponent<ConsoleHeartbeat>();
    c.pswok = true;
    c.OnShowPanels();
    return c;
  }

  testkit::TempDir dir_;
};

TEST_F(ConsoleDraw, TheOpenConsoleShowsItsThreeTabsAndColouredLogLines) {
  OutPutPanel& c = Open();
  for (int i = 1; i <= 6; ++i) Log::log("场景对象已创建：DemoWorld（" + std::to_string(i) + "个子对象）");
  Log::logWarning("资源版本较旧，正在更新");
  c.log("网络异常，请检查网络设置后重试。", "", velmar::LogType::Error);
  for (int i = 0; i < 12; ++i) Frames(1);  // the console's update, the rebuild, the scroll
  Picture p = Draw();
  Save(p, "console_open.png");

  // The selected tab (log) is blue, the other two grey, on the dark window.
  const Color32 tab0 = At(p, 40, 670), tab1 = At(p, 172, 670), tab2 = At(p, 304, 670);
  EXPECT_GT(tab0.b, 150) << velmar::test::Describe(tab0);
  EXPECT_LT(tab1.b, 80) << velmar::test::Describe(tab1);
  EXPECT_TRUE(velmar::test::Near(tab1, tab2, 4)) << velmar::test::Describe(tab2);
  EXPECT_LT(At(p, 640, 60).r, 40) << "the log panel's dark background";
  // The toolbar's close button on the right.
  const Color32 close = At(p, 1200, 670);
  EXPECT_GT(close.b, close.r) << velmar::test::Describe(close);
  // Lines drawn: white info, yellow warning, red error.
  EXPECT_GT(Count(p, [](Color32 k) { return k.r > 200 && k.g > 200 && k.b > 200; }), 300);
  EXPECT_GT(Count(p, [](Color32 k) { return k.r > 180 && k.g > 180 && k.b < 90; }), 40);
  EXPECT_GT(Count(p, [](Color32 k) { return k.r > 180 && k.g < 80 && k.b < 80; }), 40);
}

TEST_F(ConsoleDraw, TheProfilerTabShowsTheDump) {
  OutPutPanel& c = Open();
  Profiler::ins().Push("heartbeat");
  Profiler::ins().Push("zyn.Update");
  Profiler::ins().Pop();
  Profiler::ins().Pop();
  c.tabs->SetSelected(2);
  for (int i = 0; i < 70; ++i) Frames(1);  // past the dump's one-second tick
  Picture p = Draw();
  Save(p, "console_profiler.png");
  EXPECT_GT(At(p, 304, 670).b, 150) << "the profiler tab is the selected one";
  EXPECT_LT(At(p, 40, 670).b, 80);
  EXPECT_NE(c.panels[2].texts[0]->text().find("[zyn.Update]"), std::string::npos);
  EXPECT_GT(Count(p, [](Color32 k) { return k.r > 170 && k.g > 170 && k.b > 170; }), 200);
}

}  // namespace
}  // namespace game
