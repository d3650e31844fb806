// morlune-pack build, read back with the host's own readers: three versions of a
// small content folder, their built-in folder, CDN bundles, catalogues and diffs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "host/base/ByteArray.h"
#include "host/res/AssetCaching.h"
#include "host/res/Lzma.h"
#include "host/res/Md5.h"
#include "host/res/ResLoader.h"
#include "tests/support/CdnBuilder.h"
#include "tests/support/TempDir.h"
#include "zyn/zyn.h"

namespace {

namespace fs = std::filesystem;
using game::AssetCaching;
using game::Lzma;
using game::ResInfoMap;

std::vector<uint8_t> ReadBytes(const fs::path& file) {
  std::string s = testkit::ReadWholeFile(file);
  return {s.begin(), s.end()};
}

std::vector<uint8_t> Unpack(const fs::path& file) {
  std::vector<uint8_t> out;
  auto error = Lzma::Decode(ReadBytes(file), out);
  EXPECT_FALSE(error) << file << ": " << error.value_or("");
  return out;
}

ResInfoMap ReadCatalogue(std::vector<uint8_t> bytes) {
  std::optional<ResInfoMap> map = AssetCaching::ReadABConfigData(bytes, nullptr);
  if (!map) throw std::runtime_error("catalogue does not read");
  return std::move(*map);
}

// An entry as the comparisons need it: everything but its place in the file.
struct Entry {
  std::string hashCode;
  int32_t size = 0;
  uint8_t tag = 0;
  std::vector<std::string> dependencies;
  bool operator==(const Entry&) const = default;
};

std::map<std::string, Entry> Entries(const ResInfoMap& map) {
  std::map<std::string, Entry> out;
  for (const auto& info : map) {
    out[std::string(info->url)] = Entry{std::string(info->hashCode),
                                        info->size,
                                        info->GetNewTag(),
                                        {info->dependencies.begin(), info->dependencies.end()}};
  }
  return out;
}

constexpr std::string_view kPackJson = R"({
  "raw": ["raw"],
  "groups": [{"folder": "ui/atlas", "mode": "whole"}],
  "dependencies": {"ui/LoadingView": ["ui/atlas"]},
  "buildin": ["tsbytes/", "ui/LoadingView"],
  "apk": {"path": "pelto/tqen", "fixver": "1.0.0.3", "ver": "1.0.1.0", "url": "http://apk.test/g.apk", "size": "35.5"}
})";

constexpr std::string_view kTemplate = R"({"name": "LoadingView", "children": []})";

// Version 1; 2 changes root.js and adds extra.js; 3 changes util.js, removes
// extra.js and tsbytes/mod/sub, drops a file of the atlas, adds a tile and a dependency.
void WriteVersion(testkit::CdnBuilder& b, int version) {
  if (version == 1) {
    b.PackJson(kPackJson)
        .File("tsbytes/root.js", "var root = 1;\nfunction main() { return root; }\n")
        .File("tsbytes/util.js", "var util = 'u';\n")
        .File("tsbytes/mod/a.js", "var a = [1, 2];\n")
        .File("tsbytes/mod/b.js", "var b = {k: 'v'};\n")
        .File("tsbytes/mod/sub/c.js", "var c = null;\n")
        .File("raw/tiles/1/0_0.bytes", std::string("RIFF\0\1\2tile", 11))
        .File("ui/LoadingView.json", kTemplate)
        .File("ui/Box.prefab", R"({"name": "box"})")
        .File("ui/atlas/icon.json", R"({"icon": 1})")
        .File("ui/atlas/frame.json", R"({"frame": 2})")
        .File(".hidden/skipped.js", "this is not packed")
        .File("ui/.DS_Store", "nor this");
  } else if (version == 2) {
    b.File("tsbytes/root.js", "var root = 2;\nfunction main() { return root; }\n")
        .File("tsbytes/extra.js", "var extra = true;\n");
  } else {
    std::string json(kPackJson);
    json.replace(json.find(R"(["ui/atlas"])"), 12, R"(["ui/atlas", "tsbytes/util"])");
    b.PackJson(json)
        .File("tsbytes/util.js", "var util = 'v3';\n")
        .Remove("tsbytes/extra.js")
        .Remove("tsbytes/mod/sub")
        .Remove("ui/atlas/frame.json")
        .File("raw/tiles/1/0_1.bytes", "another tile");
  }
}

class PackRoundTrip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    builder_ = std::make_unique<testkit::CdnBuilder>();
    for (int v = 1; v <= 3; ++v) {
      WriteVersion(*builder_, v);
      result_ = builder_->Build(v);
    }
  }
  static void TearDownTestSuite() { builder_.reset(); }
  void TearDown() override { AssetCaching::ResetForTests(); }

  static const testkit::PackResult& R() { return result_; }
  static ResInfoMap Full(int version) {
    return ReadCatalogue(Unpack(R().resourceRoot / ("assetbundleconfiglist_" + std::to_string(version) + ".ab")));
  }

  static inline std::unique_ptr<testkit::CdnBuilder> builder_;
  static inline testkit::PackResult result_;
};

TEST_F(PackRoundTrip, CatalogueHoldsTheBundlesOfTheGroupingRules) {
  std::map<std::string, Entry> e = Entries(Full(1));
  std::vector<std::string> paths;
  for (const auto& [path, entry] : e) paths.push_back(path);
  EXPECT_EQ(paths, (std::vector<std::string>{"raw/tiles/1/0_0.ab", "tsbytes/mod.ab", "tsbytes/mod/sub.ab",
                                             "tsbytes/root.ab", "tsbytes/util.ab", "tsbytes/zyn.ab", "ui/atlas.ab",
                                             "ui/box.ab", "ui/fixedmessagebox.ab", "ui/loadingview.ab"}));
  EXPECT_EQ(e["raw/tiles/1/0_0.ab"].tag, game::ResInfo::kTagRaw);
  EXPECT_EQ(e["tsbytes/root.ab"].tag, 0);
  EXPECT_EQ(e["ui/loadingview.ab"].dependencies, std::vector<std::string>{"ui/atlas.ab"});
  EXPECT_EQ(Entries(Full(3))["ui/loadingview.ab"].dependencies,
            (std::vector<std::string>{"ui/atlas.ab", "tsbytes/util.ab"}));
}

TEST_F(PackRoundTrip, HashAndSizeDescribeTheServedFile) {
  for (int v = 1; v <= 3; ++v) {
    for (const auto& [path, entry] : Entries(Full(v))) {
      SCOPED_TRACE(path);
      const fs::path served = R().resourceRoot / AssetCaching::AppendHash(path, entry.hashCode);
      ASSERT_TRUE(fs::exists(served));
      std::vector<uint8_t> bytes = ReadBytes(served);
      EXPECT_EQ(game::Md5::Hex(bytes), entry.hashCode);
      EXPECT_EQ(static_cast<int32_t>(bytes.size()), entry.size);
    }
  }
}

TEST_F(PackRoundTrip, RawBundlesAreServedAsTheyAre) {
  std::map<std::string, Entry> e = Entries(Full(3));
  EXPECT_EQ(testkit::ReadWholeFile(R().resourceRoot /
                                   AssetCaching::AppendHash("raw/tiles/1/0_0.ab", e["raw/tiles/1/0_0.ab"].hashCode)),
            std::string("RIFF\0\1\2tile", 11));
  EXPECT_EQ(testkit::ReadWholeFile(R().resourceRoot /
                                   AssetCaching::AppendHash("raw/tiles/1/0_1.ab", e["raw/tiles/1/0_1.ab"].hashCode)),
            "another tile");
}

TEST_F(PackRoundTrip, BundlesOpenAfterLzmaDecodeWithTheObjectsTheHostAsksFor) {
  std::map<std::string, Entry> e = Entries(Full(3));
  auto open = [&](const std::string& path) {
    std::string error;
    velmar::Ref<velmar::AssetBundle> bundle = velmar::AssetBundle::LoadFromMemory(
        Unpack(R().resourceRoot / AssetCaching::AppendHash(path, e[path].hashCode)), &error);
    EXPECT_TRUE(bundle) << path << ": " << error;
    return bundle;
  };
  EXPECT_EQ(open("ui/atlas.ab")->GetAllAssetNames(),
            std::vector<std::string>{"assets/assetsources/ui/atlas/icon.json"});
  auto view = open("ui/loadingview.ab");
  ASSERT_TRUE(view);
  auto text = view->LoadAsset<velmar::TextAsset>("assets/assetsources/ui/loadingview.json");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), kTemplate);
  auto box = open("ui/box.ab");
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->LoadAsset<velmar::Template>("assets/assetsources/ui/box.prefab")) << "a .prefab is a template";

  // The host's script reader: a file directly in "tsbytes/" is its own bundle, a
  // sub-folder's file is in the bundle of its folder; the object is the path.
  const std::map<std::string, std::string> scripts = {{"tsbytes/root.bytes", "tsbytes/root.bytes"},
                                                      {"tsbytes/util.bytes", "tsbytes/util.bytes"},
                                                      {"tsbytes/mod/a.bytes", "tsbytes/mod"},
                                                      {"tsbytes/mod/b.bytes", "tsbytes/mod"}};
  for (const auto& [script, key] : scripts) {
    SCOPED_TRACE(script);
    auto bundle = open(game::ResLoader::GetNewPathExt(key));
    ASSERT_TRUE(bundle);
    auto code = bundle->LoadAsset<velmar::TextAsset>("assets/assetsources/" + script);
    ASSERT_TRUE(code);
    ASSERT_FALSE(code->bytes().empty());
    EXPECT_EQ(code->bytes()[0], 0xFF) << "bytecode";
    zyn_context* ctx = zyn_create();
    zyn_pushlstrd(ctx, reinterpret_cast<const char*>(code->bytes().data()), code->bytes().size());
    EXPECT_EQ(zyn_loadfun(ctx), 0);
    EXPECT_EQ(zyn_pcall(ctx, 0), 0) << zyn_tostr(ctx, -1);
    zyn_destroy(ctx);
  }
}

TEST_F(PackRoundTrip, BuiltinFolderShipsTheChosenBundlesDecodedWithTheirIndex) {
  std::vector<uint8_t> indexBytes = ReadBytes(R().buildin / "buildin.bytes");
  game::ByteArray in(&indexBytes, nullptr);
  in.useLittleEndian = true;
  std::map<std::string, std::string> index;
  for (int32_t n = in.ReadInt32(); n > 0; --n) {
    std::string path = in.ReadString().value_or("");
    index[path] = in.ReadString().value_or("");
  }
  EXPECT_EQ(in.ReadPosition(), in.ReadLength());
  EXPECT_EQ(index["assetbundleconfiglist.ab"], "3");

  ResInfoMap builtin = ReadCatalogue(Unpack(R().buildin / "assetbundleconfiglist.ab"));
  EXPECT_EQ(Entries(builtin), Entries(Full(3)));
  std::map<std::string, Entry> e = Entries(builtin);
  std::vector<std::string> shipped;
  for (const auto& [path, hash] : index) {
    if (path == "assetbundleconfiglist.ab") continue;
    shipped.push_back(path);
    SCOPED_TRACE(path);
    EXPECT_EQ(hash, e[path].hashCode);
    EXPECT_EQ(ReadBytes(R().buildin / path), Unpack(R().resourceRoot / AssetCaching::AppendHash(path, hash)));
  }
  EXPECT_EQ(shipped, (std::vector<std::string>{"tsbytes/mod.ab", "tsbytes/root.ab", "tsbytes/util.ab", "tsbytes/zyn.ab",
                                               "ui/fixedmessagebox.ab", "ui/loadingview.ab"}));
  EXPECT_FALSE(fs::exists(R().buildin / "ui/atlas.ab"));
  EXPECT_FALSE(fs::exists(R().buildin / "tsbytes/mod/sub.ab")) << "removed in version 3";
}

TEST_F(PackRoundTrip, DiffsFromEachEarlierVersionGiveTheFullCatalogue) {
  const std::map<std::string, Entry> full = Entries(Full(3));
  // Each diff has to add, change and remove entries to get there.
  ASSERT_TRUE(Full(2).contains("tsbytes/extra.ab"));
  ASSERT_TRUE(Full(1).contains("tsbytes/mod/sub.ab"));
  ASSERT_FALSE(full.contains("tsbytes/extra.ab") || full.contains("tsbytes/mod/sub.ab"));
  ASSERT_FALSE(Full(2).contains("raw/tiles/1/0_1.ab"));
  for (int from : {1, 2}) {
    SCOPED_TRACE(from);
    testkit::TempDir cache;
    AssetCaching::SetPersistentDataPath(cache.path());
    std::optional<ResInfoMap> catalogue = Full(from);
    std::vector<uint8_t> diff = Unpack(R().resourceRoot / "vupdates/3" / (std::to_string(from) + ".ab"));
    EXPECT_EQ(AssetCaching::ReadABConfigDataWithDiff(catalogue, diff), std::nullopt);
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(Entries(*catalogue), full);
  }
  EXPECT_TRUE(fs::exists(R().resourceRoot / "vupdates/2/1.ab"));
  EXPECT_FALSE(fs::exists(R().resourceRoot / "vupdates/3/3.ab"));
}

TEST_F(PackRoundTrip, VersionFileAndInstallerVersionFile) {
  EXPECT_EQ(testkit::ReadWholeFile(R().resourceRoot / "version.txt"), "3");
  auto info = nlohmann::json::parse(testkit::ReadWholeFile(R().cdn / "apk/pelto/tqen/apkinfo.json"));
  EXPECT_EQ(info["curver"]["fixver"], "1.0.0.3");
  EXPECT_EQ(info["curver"]["ver"], "1.0.1.0");
  EXPECT_EQ(info["curver"]["url"], "http://apk.test/g.apk");
  EXPECT_EQ(info["curver"]["size"], "35.5");
}

TEST(PackBuild, SameInputGivesTheSameBytes) {
  auto tree = [](const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
      if (e.is_regular_file()) files[fs::relative(e.path(), root).generic_string()] = testkit::ReadWholeFile(e.path());
    }
    return files;
  };
  testkit::CdnBuilder first, second;
  for (int v = 1; v <= 3; ++v) {
    WriteVersion(first, v);
    WriteVersion(second, v);
    (void)first.Build(v);
    (void)second.Build(v);
  }
  auto a = tree(first.out());
  EXPECT_GT(a.size(), 20u);
  EXPECT_EQ(a, tree(second.out()));
}

TEST(PackBuild, VersionsOnlyGoUp) {
  testkit::CdnBuilder b;
  b.File("tsbytes/root.js", "var r;");
  (void)b.Build(5);
  testkit::PackResult r = b.Run(4);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.log.find("newer than 4"), std::string::npos) << r.log;
  EXPECT_EQ(testkit::ReadWholeFile(r.resourceRoot / "version.txt"), "5");
  EXPECT_EQ(b.Run(5).exitCode, 0) << "a version may be rebuilt";
}

// Clients already at the newest version never fetch it again: other content under its number is refused.
TEST(PackBuild, RebuildingThePublishedVersionWithOtherContentNeedsForce) {
  testkit::CdnBuilder b;
  b.File("tsbytes/root.js", "var r;");
  (void)b.Build(5);
  const std::string published = testkit::ReadWholeFile(b.out() / "history/5/assetbundleconfiglist.ab");
  b.File("tsbytes/root.js", "var r = 2;");
  testkit::PackResult refused = b.Run(5);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.log.find("clients already at 5 keep their cache"), std::string::npos) << refused.log;
  EXPECT_NE(refused.log.find("publish it as version 6"), std::string::npos) << refused.log;
  EXPECT_EQ(testkit::ReadWholeFile(b.out() / "history/5/assetbundleconfiglist.ab"), published) << "nothing rewritten";
  EXPECT_TRUE(fs::exists(b.out() / "buildin/buildin.bytes")) << "the built-in folder is left as it was";

  testkit::PackResult forced = b.Run(5, {"--force"});
  EXPECT_EQ(forced.exitCode, 0) << forced.log;
  EXPECT_NE(forced.log.find("warning: version 5 was published already"), std::string::npos) << forced.log;
  EXPECT_NE(testkit::ReadWholeFile(b.out() / "history/5/assetbundleconfiglist.ab"), published);
  EXPECT_EQ(b.Run(6).exitCode, 0) << "the next version is the way to publish it";
}

}  // namespace

// The loader every game ships: added by the tool when the content has none, the content's own otherwise.
TEST(PackBuild, AddsTheCommonLoaderUnlessTheContentBringsItsOwn) {
  auto loaderCode = [](testkit::CdnBuilder& b) -> std::vector<uint8_t> {
    testkit::PackResult r = b.Run(1);
    EXPECT_EQ(r.exitCode, 0) << r.log;
    std::map<std::string, Entry> e = Entries(ReadCatalogue(Unpack(r.resourceRoot / "assetbundleconfiglist_1.ab")));
    if (!e.count("tsbytes/zyn.ab")) return std::vector<uint8_t>{};
    std::string error;
    auto bundle = velmar::AssetBundle::LoadFromMemory(
        Unpack(r.resourceRoot / AssetCaching::AppendHash("tsbytes/zyn.ab", e["tsbytes/zyn.ab"].hashCode)), &error);
    EXPECT_TRUE(bundle) << error;
    auto code = bundle ? bundle->LoadAsset<velmar::TextAsset>("assets/assetsources/tsbytes/zyn/inner.bytes") : nullptr;
    if (!code) return std::vector<uint8_t>{};
    return std::vector<uint8_t>(code->bytes().begin(), code->bytes().end());
  };
  testkit::CdnBuilder carried, common, own;
  for (testkit::CdnBuilder* b : {&carried, &common, &own}) b->File("tsbytes/root.js", "var r;");
  common.File("tsbytes/zyn/inner.js", testkit::ReadWholeFile(MORLUNE_CONTENT_DIR "/common/zyn/inner.js"));
  own.File("tsbytes/zyn/inner.js", "var ownLoader = 1;");
  const std::vector<uint8_t> fromTool = loaderCode(carried);
  ASSERT_FALSE(fromTool.empty()) << "no loader in a content folder without one";
  EXPECT_EQ(fromTool, loaderCode(common)) << "the tool carries content/common/zyn/inner.js";
  EXPECT_NE(fromTool, loaderCode(own)) << "the content's own loader wins";
}

// A game (content with the root script) gets the start-up templates the boot needs from the tool unless it
// brings its own, which must then ship in the installer; resources without a root script get none.
TEST(PackBuild, AGameGetsTheStartUpTemplatesItLacksAndMustShipItsOwnBuiltIn) {
  testkit::CdnBuilder resources;
  resources.File("ui/panel.prefab", "{}");
  testkit::PackResult r = resources.Run(1);
  ASSERT_EQ(r.exitCode, 0) << r.log;
  EXPECT_FALSE(fs::exists(r.buildin / "ui/loadingview.ab")) << "no game, no start-up templates";

  testkit::CdnBuilder game;
  game.File("tsbytes/root.js", "var r;");
  r = game.Run(1);
  ASSERT_EQ(r.exitCode, 0) << r.log;
  EXPECT_TRUE(fs::exists(r.buildin / "ui/loadingview.ab"));
  EXPECT_TRUE(fs::exists(r.buildin / "ui/fixedmessagebox.ab"));

  game.File("ui/LoadingView.prefab", "{\"name\": \"LoadingView\"}");
  r = game.Run(2);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.log.find("the boot loads ui/LoadingView before anything is downloaded, so it must ship in the "
                       "installer: add \"ui/LoadingView\" to pack.json's \"buildin\""),
            std::string::npos)
      << r.log;
  game.PackJson(R"({"buildin": ["ui/LoadingView"]})");
  r = game.Run(2);
  EXPECT_EQ(r.exitCode, 0) << r.log;
  EXPECT_NE(testkit::ReadWholeFile(r.buildin / "ui/loadingview.ab").find("{\"name\": \"LoadingView\"}"),
            std::string::npos)
      << "the game's own template ships, not the default";
}
