// Shared pieces of the drawing tests: a fixture that opens a headless graphics device (EGL surfaceless on
// Mesa; llvmpipe without a GPU) over a small screen, builders for textures, sprites and cameras, pixel
// probes, and golden images compared with a per-channel tolerance.
//
// Golden images live in tests/engine/render/golden/. After a deliberate change of what a test draws, write
// them anew with:   MORLUNE_UPDATE_GOLDEN=1 ctest --test-dir build -L render
// and look at every changed PNG before committing it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "tests/engine/ui/UITestSupport.h"

#ifndef MORLUNE_TEST_SOURCE_DIR
#define MORLUNE_TEST_SOURCE_DIR "tests"
#endif

namespace velmar::test {

/// A frame read back from the screen: RGBA, pixel (0, 0) bottom-left.
struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;

  [[nodiscard]] Color32 at(int32_t x, int32_t y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

inline std::string Describe(Color32 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
         std::to_string(c.a) + ")";
}

/// True when each of r, g, b is within `tolerance` of the expected colour (alpha of the screen is not compared).
inline bool Near(Color32 a, Color32 b, int tolerance = 6) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

#define EXPECT_PIXEL(picture, x, y, expected)                                                            \
  do {                                                                                                   \
    const ::velmar::Color32 got_ = (picture).at((x), (y));                                               \
    EXPECT_TRUE(::velmar::test::Near(got_, (expected)))                                                  \
        << "pixel (" << (x) << ", " << (y) << ") is " << ::velmar::test::Describe(got_) << ", expected " \
        << ::velmar::test::Describe(expected);                                                           \
  } while (0)

/// Compares with golden image `name`.png beside the tests, each channel within `tolerance` (alpha too);
/// writes the golden image instead when MORLUNE_UPDATE_GOLDEN is set.
inline void ExpectGolden(const Picture& p, const std::string& name, int tolerance = 8) {
  const std::string path = std::string(MORLUNE_TEST_SOURCE_DIR) + "/engine/render/golden/" + name + ".png";
  if (const char* update = std::getenv("MORLUNE_UPDATE_GOLDEN"); update && *update && *update != '0') {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string error;
    ASSERT_TRUE(ScreenCapture::WritePng(path, p.rgba, p.width, p.height, &error)) << error;
    return;
  }
  std::vector<uint8_t> golden;
  int32_t w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(ScreenCapture::ReadPng(path, golden, w, h, &error))
      << path << ": " << error << " (MORLUNE_UPDATE_GOLDEN=1 writes it)";
  ASSERT_EQ(w, p.width);
  ASSERT_EQ(h, p.height);
  int worst = 0;
  size_t worstAt = 0;
  for (size_t i = 0; i < golden.size(); ++i) {
    const int d = std::abs(static_cast<int>(golden[i]) - static_cast<int>(p.rgba[i]));
    if (d > worst) worst = d, worstAt = i;
  }
  const size_t px = worstAt / 4;
  EXPECT_LE(worst, tolerance) << name << ": channel off by " << worst << " at pixel (" << px % static_cast<size_t>(w)
                              << ", " << px / static_cast<size_t>(w) << ")";
}

inline constexpr Color32 kRed{255, 0, 0, 255};
inline constexpr Color32 kGreen{0, 255, 0, 255};
inline constexpr Color32 kBlue{0, 0, 255, 255};
inline constexpr Color32 kWhite{255, 255, 255, 255};
inline constexpr Color32 kBlack{0, 0, 0, 255};
inline constexpr Color32 kYellow{255, 255, 0, 255};
inline constexpr Color32 kMagenta{255, 0, 255, 255};

class RenderTest : public UITest {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    if (!GraphicsDevice::isOpen()) {
      ASSERT_TRUE(GraphicsDevice::Open({}, &error)) << error;
    }
  }
  static void TearDownTestSuite() { GraphicsDevice::Close(); }

  void SetUp() override {
    UITest::SetUp();
    ASSERT_TRUE(GraphicsDevice::isOpen());
    Screen::SetResolution(64, 64, false);
  }

  /// Runs one frame (layout and meshes), draws it and reads the screen back.
  static Picture Draw() {
    Frames(1);
    Picture p;
    EXPECT_TRUE(FrameRenderer::Render());
    p.rgba = GraphicsDevice::ReadScreen(p.width, p.height);
    return p;
  }

  /// A texture of `w` × `h` pixels in one colour.
  static Ref<Texture2D> Solid(int32_t w, int32_t h, Color32 c) {
    Ref<Texture2D> t = MakeRef<Texture2D>(w, h);
    std::vector<uint8_t> px;
    for (int32_t i = 0; i < w * h; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
    EXPECT_TRUE(t->LoadRawTextureData(px));
    t->Apply();
    return t;
  }

  /// A texture of four quadrants: bottom-left red, bottom-right green, top-left blue, top-right white.
  static Ref<Texture2D> Quadrants(int32_t size) {
    Ref<Texture2D> t = MakeRef<Texture2D>(size, size);
    for (int32_t y = 0; y < size; ++y) {
      for (int32_t x = 0; x < size; ++x) {
        const bool right = x >= size / 2, top = y >= size / 2;
        const Color32 c = top ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
        t->SetPixel(x, y, {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1});
      }
    }
    t->Apply();
    return t;
  }

  static Ref<Sprite> SpriteOf(const Ref<Texture2D>& t, Vector4 border = {}) {
    return Sprite::Create(t, {0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())}, {0.5f, 0.5f},
                          100.0f, border);
  }

  /// An orthographic camera 10 units in front of the xy plane, seeing 0.64 × 0.64 units: at 100 pixels per
  /// unit, one sprite pixel is one screen pixel and the origin is the screen's centre.
  static Camera* MakeCamera(const std::string& name, Color background, float depth = 0) {
    Ref<SceneObject> o = SceneObject::Create(name);
    o->transform()->SetPosition({0, 0, -10});
    auto* cam = o->AddComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(0.32f);
    cam->SetBackgroundColor(background);
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetDepth(depth);
    return cam;
  }

  /// A sprite renderer of a `size`-pixel square in `c`, centred `at` pixels from the screen's centre.
  static SpriteRenderer* MakeSquare(const std::string& name, Color32 c, int32_t size, Vector2 at = {}) {
    Ref<SceneObject> o = SceneObject::Create(name);
    o->transform()->SetPosition({at.x / 100.0f, at.y / 100.0f, 0});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(SpriteOf(Solid(size, size, c)));
    return r;
  }
};

}  // namespace velmar::test
