#include "engine/assets/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/ImageDecoder.h"
#include "tests/engine/assets/AssetTestSupport.h"

namespace velmar {
namespace {

using Texture2DTest = test::AssetTest;

constexpr std::array<uint8_t, 4> kRed{255, 0, 0, 255};
constexpr std::array<uint8_t, 4> kBlue{0, 0, 255, 128};
constexpr std::array<uint8_t, 4> kOpaqueBlue{0, 0, 255, 255};

void ExpectColor(Vector4 got, std::array<uint8_t, 4> want, float tolerance, const char* what) {
  EXPECT_NEAR(got.x, want[0] / 255.0f, tolerance) << what;
  EXPECT_NEAR(got.y, want[1] / 255.0f, tolerance) << what;
  EXPECT_NEAR(got.z, want[2] / 255.0f, tolerance) << what;
  EXPECT_NEAR(got.w, want[3] / 255.0f, tolerance) << what;
}

// Images are top red, bottom blue; the texture's row 0 is the bottom row.
TEST_F(Texture2DTest, DecodesPngJpegAndWebPBottomRowFirst) {
  const test::TestImage alpha = test::TwoBandImage(6, 4, kRed, kBlue);
  const test::TestImage opaque = test::TwoBandImage(16, 16, kRed, kOpaqueBlue);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    ImageFormat format;
    int width, height;
    std::array<uint8_t, 4> bottom;
    float tolerance;
  };
  const Case cases[] = {
      {"png", test::EncodePng(alpha), ImageFormat::Png, 6, 4, kBlue, 0.0f},
      {"webp", test::EncodeWebPLossless(alpha), ImageFormat::WebP, 6, 4, kBlue, 0.0f},
      // JPEG is lossy and has no alpha; solid 8x8 blocks keep the colours close.
      {"jpeg", test::EncodeJpeg(opaque), ImageFormat::Jpeg, 16, 16, kOpaqueBlue, 0.06f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetectImageFormat(c.file), c.format) << c.what;
    std::string error;
    Ref<Texture2D> t = Texture2D::Decode(c.file, &error);
    ASSERT_TRUE(t) << c.what << ": " << error;
    EXPECT_EQ(t->width(), c.width) << c.what;
    EXPECT_EQ(t->height(), c.height) << c.what;
    EXPECT_EQ(t->GetRawTextureData().size(), static_cast<size_t>(c.width * c.height * 4)) << c.what;
    ExpectColor(t->GetPixel(0, 0), c.bottom, c.tolerance, c.what);
    ExpectColor(t->GetPixel(c.width - 1, c.height - 1), kRed, c.tolerance, c.what);
  }
}

TEST_F(Texture2DTest, RefusesDamagedImagesWithAReason) {
  const std::vector<uint8_t> png = test::EncodePng(test::TwoBandImage(8, 8, kRed, kBlue));
  const std::vector<uint8_t> jpeg = test::EncodeJpeg(test::TwoBandImage(8, 8, kRed, kOpaqueBlue));
  const std::vector<uint8_t> webp = test::EncodeWebPLossless(test::TwoBandImage(8, 8, kRed, kBlue));
  auto cut = [](std::vector<uint8_t> v, size_t n) {
    v.resize(n);
    return v;
  };
  auto flip = [](std::vector<uint8_t> v, size_t at) {
    v[at] ^= 0xFF;
    return v;
  };
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"png signature only", cut(png, 8)},
      {"png cut in the middle", cut(png, png.size() / 2)},
      {"png header damaged", flip(png, 17)},
      {"jpeg markers only", {0xFF, 0xD8, 0xFF, 0xE0, 0x00}},
      {"jpeg cut before the frame", cut(jpeg, 20)},
      {"webp header only", cut(webp, 12)},
      {"webp cut in the middle", cut(webp, webp.size() / 2)},
  };
  for (const auto& [what, file] : cases) {
    std::string error;
    EXPECT_TRUE(Texture2D::Decode(file, &error) == nullptr) << what;
    EXPECT_FALSE(error.empty()) << what;
  }
}

TEST_F(Texture2DTest, BundleTexturesThatDoNotDecodeAreNullWithAWarning) {
  std::vector<uint8_t> png = test::EncodePng(test::TwoBandImage(8, 8, kRed, kBlue));
  png.resize(png.size() / 2);
  BundleWriter w;
  ASSERT_TRUE(w.Add("assets/assetsources/cut.png", "Texture2D", png));
  Ref<AssetBundle> b = AssetBundle::LoadFromMemory(w.Finish());
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->LoadAsset<Texture2D>("assets/assetsources/cut.png") == nullptr);
  EXPECT_EQ(CountLogged(LogType::Warning, "assets/assetsources/cut.png"), 1);
}

TEST_F(Texture2DTest, RawDataPixelsAndApply) {
  Ref<Texture2D> t = MakeRef<Texture2D>(2, 2);
  ExpectColor(t->GetPixel(1, 1), {0, 0, 0, 0}, 0, "new texture");
  const std::vector<uint8_t> raw = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};
  EXPECT_FALSE(t->LoadRawTextureData(std::span(raw).first(15)));  // wrong length changes nothing
  ExpectColor(t->GetPixel(0, 0), {0, 0, 0, 0}, 0, "after a refused load");
  ASSERT_TRUE(t->LoadRawTextureData(raw));
  ExpectColor(t->GetPixel(1, 0), {50, 60, 70, 80}, 1e-6f, "x 1, y 0");
  ExpectColor(t->GetPixel(0, 1), {90, 100, 110, 120}, 1e-6f, "x 0, y 1");
  ExpectColor(t->GetPixel(-5, 9), {90, 100, 110, 120}, 1e-6f, "clamped");

  const uint32_t before = t->updateCount();
  t->SetPixel(1, 1, {1.0f, 0.5f, 2.0f, -1.0f});
  t->SetPixel(2, 0, {1, 1, 1, 1});  // outside: ignored
  t->Apply();
  EXPECT_EQ(t->updateCount(), before + 1);
  const std::span<const uint8_t> px = t->GetRawTextureData();
  EXPECT_EQ(std::vector<uint8_t>(px.begin() + 12, px.end()), (std::vector<uint8_t>{255, 128, 255, 0}));
  EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + 8), std::vector<uint8_t>(raw.begin(), raw.begin() + 8));
}

}  // namespace
}  // namespace velmar

namespace velmar {
namespace {

TEST(Texture2DRegion, WritesOnlyABlockInsideTheTexture) {
  Texture2D t(4, 3);
  std::vector<uint8_t> block(2 * 2 * 4, 0);  // opaque red
  for (size_t i = 0; i < block.size(); i += 4) block[i] = 255, block[i + 3] = 255;
  const uint32_t before = t.updateCount();
  ASSERT_TRUE(t.SetPixelRegion(1, 1, 2, 2, block));
  t.Apply();
  EXPECT_EQ(before + 1, t.updateCount());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(x >= 1 && x <= 2 && y >= 1 ? 1.0f : 0.0f, t.GetPixel(x, y).x) << x << "," << y;
  // Outside the texture, or the wrong number of bytes: nothing changes.
  struct Bad {
    int x, y, w, h;
    size_t bytes;
  };
  for (const Bad& b : {Bad{3, 0, 2, 2, 16}, Bad{0, 2, 2, 2, 16}, Bad{-1, 0, 2, 2, 16}, Bad{0, 0, 2, 2, 12}}) {
    EXPECT_FALSE(t.SetPixelRegion(b.x, b.y, b.w, b.h, std::vector<uint8_t>(b.bytes, 255)));
  }
  EXPECT_EQ(0.0f, t.GetPixel(3, 0).x);
}

}  // namespace
}  // namespace velmar
