// TestCdn: one small game CDN in three versions, packed once per test program by
// the real morlune-pack, with the installer's built-in folder of version 1 kept
// aside. Every bundle's content is known here, so tests compare what the host
// loaded with what was packed.
//
//   ui/atlas.ab   (folder "ui/atlas", whole)    ← ui/panel.ab ← ui/window.ab
//   raw/data.ab   (raw file)                     big/blob.ab (256 KiB, barely compressible)
//   items/i0..i7  (one bundle each)              tsbytes/root.ab, tsbytes/mod.ab (scripts, built in)
//
// Version 2 changes ui/panel.json and adds ui/extra.json; version 3 changes
// raw/data.bin and tsbytes/root.js. Diffs 2/1, 3/1 and 3/2 are on the CDN.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/CdnBuilder.h"

namespace game::e2e {

inline constexpr int kItemCount = 8;

/// The text of ui/panel.json in `version`.
inline std::string PanelText(int version) { return version == 1 ? R"({"panel":"first"})" : R"({"panel":"second"})"; }
inline std::string RawText(int version) { return version < 3 ? "raw bytes one" : "raw bytes three"; }
inline const std::string kWindowText = R"({"window":{"uses":"ui/panel"}})";
inline const std::string kAtlasA = R"({"sprite":"a"})";
inline std::string ItemText(int i) { return "{\"item\":" + std::to_string(i) + "}"; }

/// 256 KiB that LZMA can hardly shrink, so its download takes many pieces.
inline std::string BlobBytes() {
  std::string out(256u << 10, '\0');
  uint32_t x = 2463534242u;
  for (char& c : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return out;
}

class TestCdn {
 public:
  /// The CDN folder (holding assets/android with every version; version.txt says 3).
  [[nodiscard]] const std::filesystem::path& cdn() const noexcept { return cdn_; }
  /// The built-in folder an installer of version 1 ships.
  [[nodiscard]] const std::filesystem::path& buildinV1() const noexcept { return buildinV1_; }

  /// Built on first use; throws std::runtime_error when a build fails.
  static const TestCdn& Get() {
    static const std::unique_ptr<TestCdn> cdn(new TestCdn());
    return *cdn;
  }

 private:
  TestCdn() {
    builder_.PackJson(R"({
      "format": 1,
      "raw": ["raw"],
      "groups": [{"folder": "ui/atlas", "mode": "whole"}],
      "dependencies": {"ui/panel": ["ui/atlas"], "ui/window": ["ui/panel"]},
      "buildin": ["tsbytes/"],
      "lzmaPreset": 1
    })");
    builder_.File("ui/atlas/a.json", kAtlasA).File("ui/atlas/b.json", R"({"sprite":"b"})");
    builder_.File("ui/panel.json", PanelText(1)).File("ui/window.json", kWindowText);
    builder_.File("raw/data.bin", RawText(1)).File("big/blob.bin", BlobBytes());
    for (int i = 0; i < kItemCount; ++i) builder_.File("items/i" + std::to_string(i) + ".json", ItemText(i));
    builder_.File("tsbytes/root.js", "var started = 1;\n");
    builder_.File("tsbytes/mod/a.js", "var a = 1;\n").File("tsbytes/mod/b.js", "var b = 2;\n");
    const testkit::PackResult v1 = builder_.Build(1);
    std::filesystem::copy(v1.buildin, buildinV1_, std::filesystem::copy_options::recursive);

    builder_.File("ui/panel.json", PanelText(2)).File("ui/extra.json", R"({"extra":true})");
    (void)builder_.Build(2);

    builder_.File("raw/data.bin", RawText(3)).File("tsbytes/root.js", "var started = 3;\n");
    cdn_ = builder_.Build(3).cdn;
  }

  testkit::CdnBuilder builder_;
  testkit::TempDir keep_;
  std::filesystem::path buildinV1_ = keep_.path() / "buildin-v1";
  std::filesystem::path cdn_;
};

}  // namespace game::e2e
