// The window: an SDL2 window with an OpenGL ES context shows the same frame as the headless device. Runs
// where there is a display (CI runs it under Xvfb: the test "render.window_under_xvfb"); elsewhere it is
// skipped, unless MORLUNE_REQUIRE_WINDOW is set, which makes a missing display a failure.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/ui/Mask.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace velmar::test {
namespace {

class WindowDraw : public RenderTest {
 protected:
  static void SetUpTestSuite() {}  // each test opens the device it needs
  void SetUp() override {
    UITest::SetUp();
    const char* display = std::getenv("DISPLAY");
    const char* require = std::getenv("MORLUNE_REQUIRE_WINDOW");
    if ((!display || !*display) && !(require && *require)) GTEST_SKIP() << "no display";
  }

  // A scene with a camera, a sprite, a sliced-free UI panel under a stencil mask: most of the pipeline.
  static void BuildScene() {
    MakeCamera("cam", Color{0.2f, 0.3f, 0.4f, 1});
    MakeSquare("square", kRed, 20, {-10, 5});
    Canvas* canvas = MakeCanvas();
    Image* panel = MakeElement<Image>(canvas->transform(), "panel", {8, -6}, {30, 24});
    panel->SetColor({0, 1, 0, 0.5f});
    panel->sceneObject()->AddComponent<Mask>();
    Image* child = MakeElement<Image>(panel->transform(), "child", {10, 10}, {30, 30});
    child->SetColor(Color::yellow());
  }

  static Picture Frame(bool window) {
    Picture p;
    std::string error;
    GraphicsDevice::Options o;
    o.window = window;
    o.width = 64;
    o.height = 64;
    EXPECT_TRUE(GraphicsDevice::Open(o, &error)) << error;
    if (!GraphicsDevice::isOpen()) return p;
    Screen::SetResolution(64, 64, false);
    Player::Reset();
    BuildScene();
    Frames(1);
    EXPECT_TRUE(FrameRenderer::Render());
    p.rgba = window ? GraphicsDevice::ReadWindow(p.width, p.height) : GraphicsDevice::ReadScreen(p.width, p.height);
    GraphicsDevice::Close();
    return p;
  }
};

TEST_F(WindowDraw, WindowFrameEqualsTheHeadlessFrame) {
  const Picture headless = Frame(false);
  const Picture window = Frame(true);
  ASSERT_EQ(window.width, 64);
  ASSERT_EQ(window.height, 64);
  ASSERT_EQ(window.rgba.size(), headless.rgba.size());
  int worst = 0;
  for (size_t i = 0; i < window.rgba.size(); i += 4) {
    for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(window.rgba[i + c] - headless.rgba[i + c]));
  }
  EXPECT_LE(worst, 2);
  EXPECT_PIXEL(window, 22, 37, kRed);
}

TEST_F(WindowDraw, TheScreenCamerasAndCanvasesFollowTheWindowsSize) {
  std::string error;
  GraphicsDevice::Options o;
  o.window = true;
  o.width = 64;
  o.height = 64;
  ASSERT_TRUE(GraphicsDevice::Open(o, &error)) << error;
  FrameRenderer::SetContinuous(true);
  // A camera over the whole screen in blue, and a canvas element held in the top-right corner.
  MakeCamera("cam", Color::blue());
  Canvas* canvas = MakeCanvas();
  Image* corner = MakeElement<Image>(canvas->transform(), "corner", {0, 0}, {8, 8});
  RectFrame* frame = corner->rectFrame();
  frame->SetAnchorMin({1, 1});
  frame->SetAnchorMax({1, 1});
  frame->SetPivot({1, 1});
  frame->SetAnchoredPosition({0, 0});
  corner->SetColor(Color::red());
  auto check = [](int32_t w, int32_t h) {
    Frames(1);
    EXPECT_EQ(Screen::width(), w);
    EXPECT_EQ(Screen::height(), h);
    Picture p;
    p.rgba = GraphicsDevice::ReadWindow(p.width, p.height);
    ASSERT_EQ(p.width, w);
    ASSERT_EQ(p.height, h);
    EXPECT_PIXEL(p, w - 4, h - 4, kRed);  // the corner element at the new corner
    EXPECT_PIXEL(p, w - 12, h - 4, kBlue);
    EXPECT_PIXEL(p, 2, 2, kBlue);  // the camera covers the new size
    EXPECT_PIXEL(p, w / 2, h / 2, kBlue);
  };
  check(64, 64);
  // The player resizes the window.
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 120, 80);
  for (int i = 0; i < 20 && Screen::width() != 120; ++i) Frames(1);
  check(120, 80);
  // The game sets another size: the window takes it.
  Screen::SetResolution(96, 48, false);
  Frames(1);
  int w = 0, h = 0;
  SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
  EXPECT_EQ(w, 96);
  EXPECT_EQ(h, 48);
  for (int i = 0; i < 5; ++i) Frames(1);  // the window's own size events change nothing back
  check(96, 48);
  // Full screen: the window covers the display (640×480 under the tests' Xvfb), and the screen follows it
  // whatever size was asked; leaving it gives the size asked then. (The pixels are not read in full
  // screen: under Xvfb, with no window manager, the window's drawing surface keeps its windowed size.)
  Screen::SetResolution(200, 100, true);
  for (int i = 0; i < 20 && Screen::width() == 200; ++i) Frames(1);
  EXPECT_NE(SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
  EXPECT_GT(w, 96);
  EXPECT_EQ(Screen::width(), w);
  EXPECT_EQ(Screen::height(), h);
  EXPECT_TRUE(Screen::fullScreen());
  Screen::SetResolution(96, 48, false);
  for (int i = 0; i < 20 && SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP; ++i)
    Frames(1);
  for (int i = 0; i < 5; ++i) Frames(1);
  EXPECT_EQ(SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  check(96, 48);
  FrameRenderer::SetContinuous(false);
  GraphicsDevice::Close();
}

TEST_F(WindowDraw, ClosingTheWindowQuitsTheApplication) {
  std::string error;
  GraphicsDevice::Options o;
  o.window = true;
  o.width = 32;
  o.height = 32;
  ASSERT_TRUE(GraphicsDevice::Open(o, &error)) << error;
  FrameRenderer::SetContinuous(true);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Frames(1);
  EXPECT_TRUE(Application::isQuitting());
  FrameRenderer::SetContinuous(false);
  GraphicsDevice::Close();
}

}  // namespace
}  // namespace velmar::test
