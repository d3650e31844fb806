// The map background on screen: the demo world's own tiles (cut by `morlune-pack tiles` from the generated
// picture at quality 80) streamed into a window around the target and drawn under the demo's camera (tilted
// 30 degrees, one map pixel per screen pixel), compared with the matching crop of the source picture. Lossy
// WebP leaves small differences everywhere and larger ones on sharp edges, so the comparison bounds the mean
// and the 99th percentile of the per-pixel difference; the same crop flipped upside down must be far off, so
// a map drawn upside down (or mirrored rows in the tiles) fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/input/Screen.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/ScreenCapture.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/host/map/MapFixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using velmar::Vector3;

constexpr int kCell = 128, kMeter = 100, kId = 1;
constexpr int kW = 320, kH = 192;

struct Difference {
  double mean = 0;  // per channel
  int p99 = 0;      // of each pixel's largest channel difference
};

class MapDrawTest : public testing::MapFixture {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    if (!velmar::GraphicsDevice::isOpen()) {
      ASSERT_TRUE(velmar::GraphicsDevice::Open({}, &error)) << error;
    }
  }
  static void TearDownTestSuite() { velmar::GraphicsDevice::Close(); }
  void TearDown() override {
    MapFixture::TearDown();
    velmar::Screen::ResetForTests();
  }

  /// The demo world's tiles of columns c0 … c1 and rows r0 … r1 and its small map, in the cache.
  void UseDemoTiles(int c0, int c1, int r0, int r1) {
    const fs::path content = fs::path(MORLUNE_DEMO_WORLD_DIR) / "content";
    std::vector<testing::EntrySpec> entries;
    AddFile(entries, "map/smallmap/1.ab",
            TextureBundle("map/smallmap/1.jpg", Read(content / "map/smallMap/1.jpg")), false, testing::Place::Cache);
    for (int c = c0; c <= c1; ++c) {
      for (int r = r0; r <= r1; ++r) {
        const fs::path file = content / "raw/tiles/1" / (std::to_string(c) + "_" + std::to_string(r) + ".bytes");
        ASSERT_TRUE(fs::exists(file)) << file;
        AddFile(entries, TilePath(kId, c, r), Read(file), true, testing::Place::Cache);
      }
    }
    WriteCatalogue(entries, testing::Place::Cache);
  }
};

// Differences between the frame and the source picture's map pixels under it; `flipped` compares against the
// crop turned upside down.
Difference Compare(const velmar::test::Picture& frame, const velmar::Texture2D& source, int left, int top,
                   bool flipped) {
  const std::span<const uint8_t> src = source.GetRawTextureData();
  const int sw = source.width(), sh = source.height();
  std::vector<int> worst;
  worst.reserve(size_t(kW) * kH);
  double sum = 0;
  for (int sy = 0; sy < kH; ++sy) {
    for (int sx = 0; sx < kW; ++sx) {
      // Screen row sy counts up from the bottom; map rows count down from the top.
      const int my = flipped ? top + sy : top + (kH - 1 - sy);
      const int mx = left + sx;
      const uint8_t* s = &src[(size_t(sh - 1 - my) * size_t(sw) + size_t(mx)) * 4];
      const velmar::Color32 f = frame.at(sx, sy);
      const int d[3] = {std::abs(f.r - s[0]), std::abs(f.g - s[1]), std::abs(f.b - s[2])};
      sum += d[0] + d[1] + d[2];
      worst.push_back(std::max({d[0], d[1], d[2]}));
    }
  }
  std::sort(worst.begin(), worst.end());
  return {sum / (3.0 * kW * kH), worst[worst.size() * 99 / 100]};
}

TEST_F(MapDrawTest, TheDrawnMapMatchesItsSourcePictureUpright) {
  const fs::path world = fs::path(MORLUNE_DEMO_WORLD_DIR) / "world.jpg";
  std::string error;
  const velmar::Ref<velmar::Texture2D> source = velmar::Texture2D::Decode(Read(world), &error);
  ASSERT_TRUE(source) << world << ": " << error;
  ASSERT_EQ(source->width(), 40 * kCell);
  ASSERT_EQ(source->height(), 30 * kCell);

  // The view's centre is map pixel (2080, 880) (its top-left corner: the screen pixels' centres then fall on
  // map pixel centres), 320 × 192 map pixels around it: the bottom shore of a lake, water above, sand and
  // grass below, nothing like its upside-down self.
  const int cx = 2080, cy = 880;
  const int left = cx - kW / 2, top = cy - kH / 2;
  // The window of 5 × 5 tiles around the centre tile (wider than the view).
  UseDemoTiles(cx / kCell - 2, cx / kCell + 2, cy / kCell - 2, cy / kCell + 2);
  velmar::Screen::SetResolution(kW, kH, false);

  const float mapHeightInMeter = 30.0f * kCell * 2 / kMeter;
  const Vector3 centre{float(cx) / kMeter, 0, mapHeightInMeter - float(cy) * 2 / kMeter};
  targetObject->transform()->SetPosition(centre);
  // The demo's camera: 30 degrees down onto the ground, so that the map's doubled depth looks square.
  cameraObject->transform()->SetPosition(centre + Vector3{0, 10, -17.320508f});
  cameraObject->transform()->SetLocalEulerAngles({30, 0, 0});
  camera->SetOrthographicSize(float(kH) / 2 / kMeter);
  camera->SetFarClipPlane(100);
  camera->SetBackgroundColor({1, 0, 1, 1});
  camera->SetClearFlags(velmar::CameraClearFlags::SolidColor);

  map->Init(kCell, 2, 2, targetObject->transform(), kMeter);
  Fetch({map->GetTileRes(kId, 0, 0, 40 * kCell, 30 * kCell).front()});
  map->Load(kId, 40 * kCell, 30 * kCell);
  ASSERT_TRUE(AllTilesShown());
  EXPECT_FALSE(Logged(velmar::LogType::Warning, "tile"));

  Run(1);
  velmar::test::Picture frame;
  ASSERT_TRUE(velmar::FrameRenderer::Render());
  frame.rgba = velmar::GraphicsDevice::ReadScreen(frame.width, frame.height);
  ASSERT_EQ(frame.width, kW);
  ASSERT_EQ(frame.height, kH);

  // The frame and the crop it should show, side by side in the test's output folder, to look at.
  const fs::path out = fs::path(::testing::TempDir()) / "map-draw";
  fs::create_directories(out);
  std::vector<uint8_t> crop(size_t(kW) * kH * 4);
  for (int y = 0; y < kH; ++y) {
    const uint8_t* row = &source->GetRawTextureData()[(size_t(30 * kCell - 1 - (top + kH - 1 - y)) * size_t(40 * kCell) +
                                                       size_t(left)) * 4];
    std::copy(row, row + size_t(kW) * 4, &crop[size_t(y) * kW * 4]);
  }
  EXPECT_TRUE(velmar::ScreenCapture::WritePng((out / "frame.png").string(), frame.rgba, kW, kH, &error)) << error;
  EXPECT_TRUE(velmar::ScreenCapture::WritePng((out / "source-crop.png").string(), crop, kW, kH, &error)) << error;

  const Difference upright = Compare(frame, *source, left, top, false);
  const Difference flipped = Compare(frame, *source, left, top, true);
  // Quality 80 on this picture: a mean of 3.1 per channel and a 99th percentile of 14 (measured); upside down 29
  // and 209.
  EXPECT_LT(upright.mean, 5.0) << "p99 " << upright.p99 << "; frame and crop in " << out;
  EXPECT_LE(upright.p99, 32) << "mean " << upright.mean << "; frame and crop in " << out;
  EXPECT_GT(flipped.mean, 4 * upright.mean) << "the upside-down crop is about as close: the test cannot tell";
  std::printf("map frame against its source: mean %.2f, p99 %d; upside down: mean %.2f, p99 %d\n", upright.mean,
              upright.p99, flipped.mean, flipped.p99);
}

}  // namespace
}  // namespace game
