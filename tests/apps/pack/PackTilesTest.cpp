// morlune-pack tiles and sample-map: the tiles of a map picture with their names, sizes and row order, the
// padded edge tiles, the small map, pack.json's raw folder, and usage errors.
#include <gtest/gtest.h>

#include <webp/decode.h>
#include <webp/encode.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/ImageDecoder.h"
#include "engine/platform/FileUtil.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Runs the pack tool as a child process to its end and returns its exit code. The old log is
// removed first, so that text read back cannot come from an earlier call in the same directory;
// out may be null when only the code matters.
int Pack(const testkit::TempDir& dir, const std::vector<std::string>& args, std::string* out = nullptr) {
  std::vector<std::string> argv{MORLUNE_PACK_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  const fs::path log = dir / "run.log";
  fs::remove(log);
  const int code = testkit::RunToEnd(argv, log);
  if (out) *out = testkit::ReadWholeFile(log);
  return code;
}

// A 250 × 130 picture: red = x, green = y (both mod 256), blue 7.
void WritePicture(const fs::path& file) {
  // Both sides stay below 256, so each coordinate fits a byte without wrapping, and neither is a
  // multiple of 100, so the last column and row of tiles need padding.
  const int w = 250, h = 130;
  std::vector<uint8_t> rgb(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Rows are packed without gaps, three bytes a pixel: x = 2, y = 1 starts at byte (250 + 2) *
      // 3 = 756.
      uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
      p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 7;
    }
  }
  uint8_t* out = nullptr;
  // Lossless, because the tile test compares exact pixel values.
  const size_t n = WebPEncodeLosslessRGB(rgb.data(), w, h, w * 3, &out);
  // The encoder allocates its output, so the bytes are copied before WebPFree gives that buffer
  // back.
  std::vector<uint8_t> bytes(out, out + n);
  WebPFree(out);
  ASSERT_EQ(velmar::FileUtil::WriteAtomic(file.string(), bytes), "");
}

TEST(PackTiles, CutsThePictureIntoBottomUpTilesWithTheSmallMap) {
  testkit::TempDir dir;
  WritePicture(dir / "world.webp");
  fs::create_directories(dir / "content");
  // The key already present lets the last check show that the tool adds to pack.json instead of
  // replacing it.
  ASSERT_EQ(velmar::FileUtil::WriteAtomic((dir / "content/pack.json").string(), R"({"buildin": ["*"]})"), "");
  std::string log;
  ASSERT_EQ(Pack(dir,
                 {"tiles", (dir / "world.webp").string(), "--cell", "100", "--id", "3", "--out",
                  (dir / "content").string(), "--lossless", "--small-scale", "10"},
                 &log),
            0)
      << log;
  EXPECT_NE(log.find("3 x 2 tiles of 100 pixels from a 250 x 130 picture"), std::string::npos) << log;
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 2; ++r) {
      const fs::path file = dir / "content/raw/tiles/3" / (std::to_string(c) + "_" + std::to_string(r) + ".bytes");
      auto bytes = velmar::FileUtil::ReadAll(file.string());
      ASSERT_TRUE(bytes) << file;
      int w = 0, h = 0;
      uint8_t* px = WebPDecodeRGB(bytes->data(), bytes->size(), &w, &h);
      ASSERT_NE(px, nullptr);
      EXPECT_EQ(w, 100);
      EXPECT_EQ(h, 100);
      // First, middle and last positions catch a flipped or shifted tile as well as wrong padding.
      for (int i : {0, 50, 99}) {
        for (int x : {0, 49, 99}) {
          const uint8_t* p = px + (size_t(i) * 100 + x) * 3;
          // Stored row i is the tile's row 99 − i; beyond the picture the edge pixels repeat.
          EXPECT_EQ(p[0], std::min(c * 100 + x, 249)) << c << "_" << r << " x " << x;
          // In tile row 1, i = 99 expects 100, while i = 50 gives 149 and i = 0 gives 199, both
          // held at 129, the picture's last row.
          EXPECT_EQ(p[1], std::min(r * 100 + 99 - i, 129)) << c << "_" << r << " row " << i;
        }
      }
      WebPFree(px);
    }
  }
  auto small = velmar::FileUtil::ReadAll((dir / "content/map/smallMap/3.jpg").string());
  ASSERT_TRUE(small);
  velmar::DecodedImage image;
  std::string error;
  ASSERT_TRUE(velmar::DecodeImage(*small, image, error)) << error;
  // The small scale divides both sides: 250 / 10 = 25 and 130 / 10 = 13.
  EXPECT_EQ(image.width, 25);
  EXPECT_EQ(image.height, 13);
  // The whole text is compared, so key order and indentation count too. The entry names the folder
  // above the map id, not raw/tiles/3.
  EXPECT_EQ(velmar::FileUtil::ReadAllText((dir / "content/pack.json").string()),
            "{\n  \"buildin\": [\n    \"*\"\n  ],\n  \"raw\": [\n    \"raw/tiles\"\n  ]\n}\n");
}

TEST(PackTiles, RefusesBadArgumentsAndPictures) {
  testkit::TempDir dir;
  ASSERT_EQ(velmar::FileUtil::WriteAtomic((dir / "bad.png").string(), "not a picture"), "");
  const std::string out = (dir / "c").string();
  // Code 2 stands for a wrong command line, 1 for a picture that is missing or does not decode.
  // The test never creates x.png, so its cases also show that bad arguments are reported ahead of
  // a missing picture.
  const struct {
    std::vector<std::string> args;
    int code;
    std::string text;
  } cases[] = {
      {{"tiles", "x.png", "--id", "1", "--out", out}, 2, "usage: morlune-pack tiles"},
      {{"tiles", "x.png", "--cell", "4", "--id", "1", "--out", out}, 2, "--cell takes"},
      {{"tiles", "x.png", "--cell", "64", "--id", "1", "--out", out, "--quality", "101"}, 2, "--quality"},
      {{"tiles", (dir / "missing.png").string(), "--cell", "64", "--id", "1", "--out", out}, 1, "cannot be read"},
      {{"tiles", (dir / "bad.png").string(), "--cell", "64", "--id", "1", "--out", out}, 1, "bad.png"},
      {{"sample-map", (dir / "m.jpg").string()}, 2, "usage: morlune-pack sample-map"},
  };
  for (const auto& c : cases) {
    std::string log;
    EXPECT_EQ(Pack(dir, c.args, &log), c.code) << log;
    EXPECT_NE(log.find(c.text), std::string::npos) << log;
  }
  // The cases with an output folder share this one, so a single look after the loop covers them
  // together.
  EXPECT_FALSE(fs::exists(dir / "c/raw")) << "nothing written on failure";
}

TEST(PackSampleMap, WritesAPictureItsGridDataAndTheTeleports) {
  testkit::TempDir dir;
  std::string log;
  ASSERT_EQ(Pack(dir,
                 {"sample-map", (dir / "m.jpg").string(), "--grid", (dir / "g/1.bytes").string(), "--width", "400",
                  "--height", "300", "--seed", "3"},
                 &log),
            0)
      << log;
  auto grid = velmar::FileUtil::ReadAll((dir / "g/1.bytes").string());
  ASSERT_TRUE(grid);
  // 400 / 20 = 20 columns and 300 / 20 = 15 rows at two bytes a cell, after 4 leading bytes: 604
  // in all.
  EXPECT_EQ(grid->size(), 4u + 2u * 20 * 15) << "20-pixel cells";
  EXPECT_EQ((*grid)[1], 20);
  EXPECT_EQ((*grid)[3], 20);
  // No option names this file: the tool derives it from the grid's path, 1.bytes giving
  // 1_meta.json beside it.
  auto meta = velmar::FileUtil::ReadAllText((dir / "g/1_meta.json").string());
  ASSERT_TRUE(meta);
  EXPECT_NE(meta->find("\"teleports\""), std::string::npos);
  auto picture = velmar::FileUtil::ReadAll((dir / "m.jpg").string());
  ASSERT_TRUE(picture);
  velmar::DecodedImage image;
  std::string error;
  ASSERT_TRUE(velmar::DecodeImage(*picture, image, error)) << error;
  EXPECT_EQ(image.width, 400);
  EXPECT_EQ(image.height, 300);
}

}  // namespace
