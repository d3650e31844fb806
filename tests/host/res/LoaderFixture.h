// LoaderFixture: the resource folders of ResFolders plus the loader component on
// its own scene object, with helpers that lay out a catalogue and its bundles in
// the cache, built-in and CDN folders. The loader's static state is reset after
// every test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/BundleWriter.h"
#include "engine/assets/TextAsset.h"
#include "host/res/ResLoader.h"
#include "tests/host/res/CatalogueBytes.h"
#include "tests/host/res/ResFolders.h"

namespace game::testing {

/// Where a bundle of a test catalogue is when the test starts.
enum class Place { Cache, Cdn, Buildin, Nowhere };

struct TestBundle {
  std::string path;  ///< catalogue key
  Place place = Place::Cache;
  std::vector<std::string> deps;
  bool raw = false;
};

class LoaderFixture : public ResFolders {
 protected:
  void SetUp() override {
    ResFolders::SetUp();
    loaderObject_ = velmar::SceneObject::Create("loader");
    loader_ = loaderObject_->AddComponent<ResLoader>();
    ASSERT_EQ(ResLoader::handle(), loader_);
  }
  void TearDown() override {
    ResLoader::ResetForTests();
    if (loaderObject_) velmar::SceneObject::DestroyImmediate(loaderObject_.Get());
    ResFolders::TearDown();
  }

  /// Back to a fresh loader: static state reset, a new component (as a reloaded boot scene has).
  void Restart() {
    const bool remote = ResLoader::isRemote;
    ResLoader::ResetForTests();
    ResLoader::isRemote = remote;
    velmar::SceneObject::DestroyImmediate(loaderObject_.Get());
    loaderObject_ = velmar::SceneObject::Create("loader");
    loader_ = loaderObject_->AddComponent<ResLoader>();
  }
  /// Runs `n` frames.
  static void Run(int n) { velmar::test::EngineTest::Frames(n); }

  /// The bundle file of `path`: one text object named after the path.
  static Bytes BundleFile(const std::string& path) {
    velmar::BundleWriter w;
    EXPECT_TRUE(w.AddText(std::string(Asset::kObjectPrefix) + path, "TextAsset", "text of " + path));
    return w.Finish();
  }

  /// Puts every bundle in its place, writes the catalogue as the cache catalogue
  /// file and loads it (so entries have their true mark offsets).
  void UseCatalogue(const std::vector<TestBundle>& bundles) {
    std::vector<EntrySpec> entries;
    std::vector<std::pair<std::string, std::string>> buildinIndex;
    for (const auto& b : bundles) {
      const Bytes file = b.raw ? ToBytes("raw bytes of " + b.path) : BundleFile(b.path);
      const Bytes served = b.raw ? file : Packed(file);
      EntrySpec e{b.path, Md5::Hex(served), static_cast<int32_t>(served.size()), 0, b.deps};
      if (b.raw) e.tag |= ResInfo::kTagRaw;
      switch (b.place) {
        case Place::Cache:
          Write(cache() / b.path, file);
          e.tag |= ResInfo::kTagDownloaded;
          break;
        case Place::Cdn:
          (void)PutOnCdn(b.path, served);
          break;
        case Place::Buildin:
          Write(buildin() / b.path, file);
          buildinIndex.emplace_back(b.path, e.hash);
          break;
        case Place::Nowhere:
          e.tag |= ResInfo::kTagDownloaded;
          break;  // marked, but the file is gone
      }
      entries.push_back(e);
    }
    if (!buildinIndex.empty()) WriteBuildinIndex(buildinIndex);
    Write(cache() / "assetbundleconfiglist.ab", CatalogueBytes::Catalogue(entries));
    Bytes bytes = Read(cache() / "assetbundleconfiglist.ab");
    ResLoader::assetbundlePathDictionary = AssetCaching::ReadABConfigData(bytes, nullptr);
    ASSERT_TRUE(ResLoader::assetbundlePathDictionary.has_value());
  }

  /// The flag byte of `path` in the cache catalogue file.
  uint8_t MarkOnDisk(const std::string& path) {
    const Bytes file = Read(cache() / "assetbundleconfiglist.ab");
    const auto pos = static_cast<size_t>(Info(path).tagPos);
    return pos < file.size() ? file[pos] : 0xFF;
  }

  static ResInfo& Info(const std::string& path) { return ResLoader::assetbundlePathDictionary->at(path); }

  /// Begins `request` with a callback that records its error; returns the flag set when it ran.
  static std::shared_ptr<std::optional<std::optional<std::string>>> Begin(const velmar::Ref<AssetRequest>& request) {
    auto result = std::make_shared<std::optional<std::optional<std::string>>>();
    EXPECT_TRUE(ResLoader::BeginAssetRequest(request, [result](AssetRequest& r) { *result = r.error(); }));
    return result;
  }

  /// The text of the loaded main object of `asset`.
  static std::string TextOf(const velmar::Ref<Asset>& asset) {
    velmar::TextAsset* t = asset.Get() ? asset->textAsset() : nullptr;
    return t ? std::string(t->text()) : std::string();
  }

  velmar::Ref<velmar::SceneObject> loaderObject_;
  ResLoader* loader_ = nullptr;

 private:
  void WriteBuildinIndex(const std::vector<std::pair<std::string, std::string>>& index) {
    CatalogueBytes b;
    b.Int32(static_cast<int32_t>(index.size() + 1));
    for (const auto& [path, hash] : index) b.Str(path).Str(hash);
    b.Str("assetbundleconfiglist.ab").Str("0");
    Write(buildin() / "buildin.bytes", b.Bytes());
    BuildinAssetManager::Load();
    ASSERT_TRUE(Frames([] { return BuildinAssetManager::isReady(); }));
  }
};

}  // namespace game::testing
