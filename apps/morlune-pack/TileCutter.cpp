/*
 * Turns a map picture into the files a map background is streamed from. CutTiles decodes the whole
 * picture into memory, and worker threads claim tile rows from a shared counter, encode the tiles
 * and write them. After the threads are joined, the calling thread alone writes the shrunken map
 * and the back layers, and last of all updates pack.json. Pixels are read through a top-left view
 * of the bottom-up buffer, which also supplies the padding of edge tiles. Failures travel as
 * PackError; a worker's failure is kept as text and thrown again after the join.
 */
#include "apps/morlune-pack/TileCutter.h"

#include <webp/encode.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "apps/morlune-pack/JpegWriter.h"
#include "apps/morlune-pack/PackError.h"
#include "apps/morlune-pack/Progress.h"
#include "engine/assets/ImageDecoder.h"
#include "engine/platform/FileUtil.h"

namespace pack {

namespace fs = std::filesystem;

namespace {

struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;  // rows bottom-up, as DecodeImage gives them
  // The pixel at (x, y) counted from the top-left, clamped to the picture.
  [[nodiscard]] const uint8_t* At(int32_t x, int32_t y) const {
    // Clamping is what pads the tiles: in a picture 600 wide, x = 700 reads column 599.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    // Flips the row, four bytes to a pixel: with height 100, y = 0 is stored row 99.
    return &rgba[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4];
  }
};

Picture ReadPicture(const fs::path& file) {
  std::optional<std::vector<uint8_t>> bytes = velmar::FileUtil::ReadAll(file.string());
  if (!bytes) throw PackError(Printable(file.string()) + ": cannot be read");
  velmar::DecodedImage image;
  std::string error;
  if (!velmar::DecodeImage(*bytes, image, error)) throw PackError(Printable(file.string()) + ": " + error);
  return {image.width, image.height, std::move(image.rgba)};
}

// An error from creating the folder is dropped here, since the write that follows reports its own
// failure. Workers call this at the same time, each for different tile files.
void Write(const fs::path& file, std::span<const uint8_t> bytes) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (std::string error = velmar::FileUtil::WriteAtomic(file.string(), bytes); !error.empty()) {
    throw PackError(Printable(file.string()) + ": " + error);
  }
}

// The caller keeps scratch between calls, so one thread reuses a single pixel buffer for all its
// tiles.
std::vector<uint8_t> EncodeTile(const Picture& p, const TileOptions& o, int32_t col, int32_t row,
                                std::vector<uint8_t>& scratch) {
  const int bpp = o.alpha ? 4 : 3;
  const int32_t n = o.cell;
  scratch.resize(size_t(n) * size_t(n) * bpp);
  // With n = 256 and row = 1, i = 0 reads picture row 511, the tile's bottom, and i = 255 reads
  // row 256.
  for (int32_t i = 0; i < n; ++i) {
    // Stored row i is the tile's row n − 1 − i: bottom-up.
    const int32_t y = row * n + (n - 1 - i);
    uint8_t* out = &scratch[size_t(i) * size_t(n) * bpp];
    for (int32_t x = 0; x < n; ++x) {
      const uint8_t* px = p.At(col * n + x, y);
      for (int k = 0; k < bpp; ++k) out[size_t(x) * bpp + k] = px[k];
    }
  }
  uint8_t* encoded = nullptr;
  size_t size = 0;
  const int stride = n * bpp;
  // libwebp allocates the output itself and returns a size of 0 on failure, so the buffer is
  // released with WebPFree on both paths below.
  if (o.lossless) {
    size = o.alpha ? WebPEncodeLosslessRGBA(scratch.data(), n, n, stride, &encoded)
                   : WebPEncodeLosslessRGB(scratch.data(), n, n, stride, &encoded);
  } else {
    size = o.alpha ? WebPEncodeRGBA(scratch.data(), n, n, stride, o.quality, &encoded)
                   : WebPEncodeRGB(scratch.data(), n, n, stride, o.quality, &encoded);
  }
  if (size == 0) {
    WebPFree(encoded);
    throw PackError("tile " + std::to_string(col) + "_" + std::to_string(row) + ": WebP encoding failed");
  }
  std::vector<uint8_t> file(encoded, encoded + size);
  WebPFree(encoded);
  return file;
}

// The picture shrunk by `scale` each way (box filter), as top-down RGB for the JPEG writer.
std::vector<uint8_t> Shrink(const Picture& p, int32_t scale, int32_t& w, int32_t& h) {
  // Rounds up so that a partial block still gets a pixel: at scale 8, a width of 5120 gives 640
  // and 5121 gives 641.
  w = std::max(1, (p.width + scale - 1) / scale);
  h = std::max(1, (p.height + scale - 1) / scale);
  std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint32_t sum[3] = {0, 0, 0};
      uint32_t count = 0;
      // Blocks at the right and bottom edges stop at the picture's end, so count holds the pixels
      // really summed and the average is not darkened by missing ones.
      for (int32_t dy = 0; dy < scale && y * scale + dy < p.height; ++dy) {
        for (int32_t dx = 0; dx < scale && x * scale + dx < p.width; ++dx) {
          const uint8_t* px = p.At(x * scale + dx, y * scale + dy);
          for (int k = 0; k < 3; ++k) sum[k] += px[k];
          ++count;
        }
      }
      for (int k = 0; k < 3; ++k) rgb[(size_t(y) * size_t(w) + size_t(x)) * 3 + k] = uint8_t(sum[k] / count);
    }
  }
  return rgb;
}

// Reading through At turns the rows top-down for the JPEG writer; the alpha byte is dropped.
std::vector<uint8_t> Rgb(const Picture& p) {
  std::vector<uint8_t> rgb(size_t(p.width) * size_t(p.height) * 3);
  for (int32_t y = 0; y < p.height; ++y) {
    for (int32_t x = 0; x < p.width; ++x) {
      const uint8_t* px = p.At(x, y);
      std::copy(px, px + 3, &rgb[(size_t(y) * size_t(p.width) + size_t(x)) * 3]);
    }
  }
  return rgb;
}

// pack.json must name raw/tiles (or a folder above it) as raw, or the tiles would be packed as text objects
// and the host would find no bytes in them.
void EnsureRawFolder(const fs::path& content) {
  const fs::path file = content / "pack.json";
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  if (fs::exists(file)) {
    std::optional<std::string> text = velmar::FileUtil::ReadAllText(file.string());
    if (!text) throw PackError(Printable(file.string()) + ": cannot be read");
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line turns into a PackError naming the file.
    json = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) throw PackError(Printable(file.string()) + ": not a JSON object");
  }
  // Indexing adds a null member when "raw" is absent, so a missing member and an explicit null
  // both become an empty array.
  nlohmann::ordered_json& raw = json["raw"];
  if (raw.is_null()) raw = nlohmann::ordered_json::array();
  if (!raw.is_array()) throw PackError(Printable(file.string()) + ": \"raw\" is not an array");
  for (const auto& f : raw) {
    if (!f.is_string()) continue;
    const std::string s = f.get<std::string>();
    // Returning here leaves pack.json untouched, so a repeated run does not add the entry twice.
    if (s == "raw" || s == "raw/tiles") return;
  }
  raw.push_back("raw/tiles");
  const std::string text = json.dump(2) + "\n";
  Write(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace

TileResult CutTiles(const TileOptions& o) {
  if (o.cell < 8 || o.cell > 4096) throw PackError("--cell takes a tile side from 8 to 4096 pixels");
  if (o.smallMapScale < 1) throw PackError("--small-scale takes a whole number from 1");
  if (o.backLayers.size() > 2) throw PackError("at most two back layers (variants 1 and 2)");
  const Picture picture = ReadPicture(o.image);
  TileResult result;
  result.width = picture.width;
  result.height = picture.height;
  // Rounds up, so a partial last column counts: at cell 256, a width of 5120 gives 20 columns and
  // 5121 gives 21.
  result.cols = (picture.width + o.cell - 1) / o.cell;
  result.rows = (picture.height + o.cell - 1) / o.cell;
  const std::string id = std::to_string(o.id);
  const fs::path tiles = o.content / "raw" / "tiles" / id;

  Progress progress(size_t(result.rows) + 1 + o.backLayers.size(), o.quiet);
  std::mutex lock;  // guards progress, result.bytes and the first error
  std::string firstError;
  std::atomic<int32_t> nextRow{0};
  auto work = [&] {
    std::vector<uint8_t> scratch;
    // The atomic increment hands each row to one thread, so no two threads write the same tile.
    for (int32_t row = nextRow++; row < result.rows; row = nextRow++) {
      size_t bytes = 0;
      try {
        for (int32_t col = 0; col < result.cols; ++col) {
          std::vector<uint8_t> file = EncodeTile(picture, o, col, row, scratch);
          bytes += file.size();
          Write(tiles / (std::to_string(col) + "_" + std::to_string(row) + ".bytes"), file);
        }
      } catch (const std::exception& e) {
        std::lock_guard guard(lock);
        if (firstError.empty()) firstError = e.what();
        // Moves the counter to the end so that the other threads stop once their current row is
        // done. The exception is caught here because one leaving a thread function would end the
        // process.
        nextRow = result.rows;
        return;
      }
      std::lock_guard guard(lock);
      result.bytes += bytes;
      progress.Step("tile row " + std::to_string(row));
    }
  };
  const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
  const int jobs = o.jobs > 0 ? o.jobs : int(std::min(4u, hw));
  std::vector<std::thread> threads;
  // Counts from 1 because the calling thread runs work() too.
  for (int i = 1; i < jobs; ++i) threads.emplace_back(work);
  work();
  // After the joins, firstError and result can be read without the lock.
  for (auto& t : threads) t.join();
  if (!firstError.empty()) throw PackError(firstError);

  int32_t w = 0, h = 0;
  std::vector<uint8_t> small = Shrink(picture, o.smallMapScale, w, h);
  progress.Step("small map");
  Write(o.content / "map" / "smallMap" / (id + ".jpg"), EncodeJpeg(small, w, h, 90));
  for (size_t i = 0; i < o.backLayers.size(); ++i) {
    const Picture back = ReadPicture(o.backLayers[i]);
    progress.Step("back layer " + std::to_string(i + 1));
    Write(o.content / "map" / "backLayer" / (id + "_" + std::to_string(i + 1) + ".jpg"),
          EncodeJpeg(Rgb(back), back.width, back.height, 90));
  }
  progress.Finish();
  // Comes last, so pack.json is not changed when an earlier step throws.
  EnsureRawFolder(o.content);
  return result;
}

}  // namespace pack
