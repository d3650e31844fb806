// The built-in package at start-up: the index of built-in bundles, and the cache
// catalogue seeded from the installer's catalogue when that one is newer.
#include "host/res/BuildinAssetManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/res/ResInfo.h"
#include "tests/host/res/CatalogueBytes.h"
#include "tests/host/res/ResFolders.h"

namespace game {
namespace {

using testing::Bytes;
using testing::CatalogueBytes;
using testing::EntrySpec;
using velmar::LogType;

Bytes Index(const std::vector<std::pair<std::string, std::string>>& entries) {
  CatalogueBytes b;
  b.Int32(static_cast<int32_t>(entries.size()));
  for (const auto& [path, hash] : entries) b.Str(path).Str(hash);
  return b.Bytes();
}

class BuildinAssetManagerTest : public testing::ResFolders {
 protected:
  void ShipIndex(const std::vector<std::pair<std::string, std::string>>& entries) {
    Write(buildin() / "buildin.bytes", Index(entries));
  }
  /// The installer's catalogue at `version`, listed in the index with the bundles in `indexed`.
  void Ship(int32_t version, const std::vector<EntrySpec>& catalogue,
            std::vector<std::pair<std::string, std::string>> indexed) {
    indexed.emplace_back("assetbundleconfiglist.ab", std::to_string(version));
    ShipIndex(indexed);
    Write(buildin() / "assetbundleconfiglist.ab", testing::Packed(CatalogueBytes::Catalogue(catalogue)));
  }
  void Cache(int32_t version, const std::vector<EntrySpec>& catalogue) {
    Write(cache() / "assetbundleconfiglist.ab", CatalogueBytes::Catalogue(catalogue));
    AssetCaching::SetVersion(version);
  }
  [[nodiscard]] ResInfoMap Cached() {
    Bytes bytes = Read(cache() / "assetbundleconfiglist.ab");
    auto map = AssetCaching::ReadABConfigData(bytes, nullptr);
    EXPECT_TRUE(map.has_value());
    return map ? std::move(*map) : ResInfoMap{};
  }
  /// Loads and steps frames until the manager is ready; false if it never gets there.
  [[nodiscard]] bool LoadAndWait() {
    BuildinAssetManager::Load();
    return Frames([] { return BuildinAssetManager::isReady(); });
  }
  /// Steps frames until the unpacking routine has ended, ready or not.
  [[nodiscard]] bool WaitForRunToEnd() {
    return Frames([] {
      auto* o = velmar::SceneObject::Find("/_cache");
      auto* m = o ? o->GetComponent<BuildinAssetManager>() : nullptr;
      return !m || m->RunningCoroutineCount() == 0;
    });
  }
  [[nodiscard]] size_t UnpackLogs() const {
    return static_cast<size_t>(std::count_if(logs.begin(), logs.end(), [](const auto& l) {
      return l.first == LogType::Log && l.second.find("解压包内资源") != std::string::npos;
    }));
  }
};

TEST_F(BuildinAssetManagerTest, FirstStartCopiesTheBuiltinCatalogueAndItsVersionIntoTheCache) {
  Ship(5, {{"ui/a.ab", "ha", 10}, {"ui/b.ab", "hb", 20}, {"ui/c.ab", "hc", 30}},
       {{"ui/a.ab", "ha"}, {"ui/b.ab", "older"}});
  ASSERT_TRUE(LoadAndWait());
  EXPECT_EQ(UnpackLogs(), 1u);
  EXPECT_EQ(Read(cache() / "assetbundleconfiglist.ab"),
            CatalogueBytes::Catalogue({{"ui/a.ab", "ha", 10}, {"ui/b.ab", "hb", 20}, {"ui/c.ab", "hc", 30}}));
  EXPECT_EQ(AssetCaching::GetVersion(), 5);
  EXPECT_EQ(BuildinAssetManager::GetAssetHashCode("ui/b.ab"), "older");
  EXPECT_EQ(BuildinAssetManager::GetAssetHashCode("ui/c.ab"), std::nullopt);

  // Built in only where the installer ships exactly the version the catalogue names.
  ResInfoMap catalogue = Cached();
  EXPECT_TRUE(catalogue.at("ui/a.ab").isBuildin());
  EXPECT_TRUE(catalogue.at("ui/a.ab").localCached());
  EXPECT_FALSE(catalogue.at("ui/b.ab").isBuildin());
  EXPECT_FALSE(catalogue.at("ui/c.ab").isBuildin());

  velmar::Player::Step(0.02);
  EXPECT_EQ(velmar::SceneObject::Find("/_cache"), nullptr) << "the carrier object goes once ready";
}

TEST_F(BuildinAssetManagerTest, ANewerBuiltinCatalogueReplacesTheCacheKeepingMarksOfUnchangedBundles) {
  Cache(3, {{"ui/a.ab", "ha", 10, ResInfo::kTagDownloaded},
            {"ui/b.ab", "hb", 20, ResInfo::kTagDownloaded},
            {"ui/gone.ab", "hg", 5, ResInfo::kTagDownloaded}});
  AssetCaching::OnInit();  // a mark handle open on the old file is closed before it is replaced
  Ship(5, {{"ui/a.ab", "ha", 10}, {"ui/b.ab", "hb2", 21}, {"raw/r.ab", "hr", 1, ResInfo::kTagRaw}}, {});
  ASSERT_TRUE(LoadAndWait());
  EXPECT_EQ(UnpackLogs(), 1u);
  EXPECT_FALSE(AssetCaching::IsMarkHandleOpen());
  EXPECT_EQ(AssetCaching::GetVersion(), 5);
  ResInfoMap catalogue = Cached();
  ASSERT_EQ(catalogue.size(), 3u);
  EXPECT_TRUE(catalogue.at("ui/a.ab").downloaded);
  EXPECT_FALSE(catalogue.at("ui/b.ab").downloaded);
  EXPECT_EQ(catalogue.at("ui/b.ab").hashCode, "hb2");
  EXPECT_TRUE(catalogue.at("raw/r.ab").raw);
  EXPECT_FALSE(catalogue.at("raw/r.ab").downloaded);
}

TEST_F(BuildinAssetManagerTest, ABuiltinCatalogueNotNewerThanTheCacheLeavesItAlone) {
  for (int32_t cached : {5, 9}) {
    SCOPED_TRACE(cached);
    BuildinAssetManager::ResetForTests();
    logs.clear();
    Cache(cached, {{"ui/a.ab", "ha", 10, ResInfo::kTagDownloaded}});
    const Bytes before = Read(cache() / "assetbundleconfiglist.ab");
    Ship(5, {{"ui/a.ab", "changed", 10}}, {{"ui/a.ab", "changed"}});
    ASSERT_TRUE(LoadAndWait());
    EXPECT_EQ(UnpackLogs(), 0u);
    EXPECT_EQ(Read(cache() / "assetbundleconfiglist.ab"), before);
    EXPECT_EQ(AssetCaching::GetVersion(), cached);
    velmar::Player::Step(0.02);
  }
}

TEST_F(BuildinAssetManagerTest, AnUnreadableBuiltinPackageLeavesTheManagerNotReady) {
  Bytes damaged = Index({{"ui/a.ab", "ha"}, {"assetbundleconfiglist.ab", "5"}});
  damaged.resize(damaged.size() - 1);
  struct Case {
    const char* name;
    std::optional<Bytes> index;
    bool catalogue;
    std::string warning;
  };
  const Case cases[] = {
      {"no index", std::nullopt, true, "Couldn't read"},
      {"damaged index", damaged, true, "buildin.bytes:"},
      {"no catalogue version", Index({{"ui/a.ab", "ha"}}), true, "buildin.bytes:"},
      {"unparsable version", Index({{"assetbundleconfiglist.ab", "v5"}}), true, "buildin.bytes:"},
      {"no built-in catalogue", Index({{"assetbundleconfiglist.ab", "5"}}), false, "Couldn't read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildinAssetManager::ResetForTests();
    logs.clear();
    std::filesystem::remove_all(buildin());
    std::filesystem::create_directories(buildin());
    if (c.index) Write(buildin() / "buildin.bytes", *c.index);
    if (c.catalogue) Write(buildin() / "assetbundleconfiglist.ab", testing::Packed(CatalogueBytes::Catalogue({})));
    BuildinAssetManager::Load();
    ASSERT_TRUE(WaitForRunToEnd());
    EXPECT_FALSE(BuildinAssetManager::isReady());
    EXPECT_TRUE(Logged(LogType::Warning, c.warning)) << c.warning;
    EXPECT_FALSE(AssetCaching::IsCached("assetbundleconfiglist.ab"));
    // The run is over but its object stays, so a second Load does not start another.
    EXPECT_NE(velmar::SceneObject::Find("/_cache"), nullptr);
    BuildinAssetManager::Load();
    velmar::Player::Step(0.02);
    EXPECT_FALSE(BuildinAssetManager::isReady());
  }
}

TEST_F(BuildinAssetManagerTest, LoadRunsOnceWhileARunIsGoingOnAndAfterItEnded) {
  Ship(2, {{"ui/a.ab", "ha", 1}}, {});
  BuildinAssetManager::Load();
  BuildinAssetManager::Load();
  ASSERT_TRUE(Frames([] { return BuildinAssetManager::isReady(); }));
  BuildinAssetManager::Load();
  velmar::Player::Step(0.02);
  EXPECT_EQ(velmar::SceneObject::Find("/_cache"), nullptr);
  EXPECT_EQ(UnpackLogs(), 1u);
}

TEST_F(BuildinAssetManagerTest, ReloadDropsTheCacheCatalogueAndUnpacksAgain) {
  Cache(3, {{"ui/a.ab", "ha", 10, ResInfo::kTagDownloaded}});
  Ship(5, {{"ui/a.ab", "ha", 10}}, {});
  ASSERT_TRUE(LoadAndWait());
  EXPECT_TRUE(Cached().at("ui/a.ab").downloaded);
  velmar::Player::Step(0.02);  // the carrier object of the first run goes

  BuildinAssetManager::Reload();
  EXPECT_FALSE(BuildinAssetManager::isReady());
  EXPECT_FALSE(AssetCaching::IsCached("assetbundleconfiglist.ab"));
  ASSERT_TRUE(Frames([] { return BuildinAssetManager::isReady(); }));
  EXPECT_FALSE(Cached().at("ui/a.ab").downloaded) << "no cache catalogue, so no marks to keep";
  EXPECT_EQ(UnpackLogs(), 2u);
}

TEST_F(BuildinAssetManagerTest, IndexEntriesWithUnsafePathsAreSkipped) {
  Ship(1, {}, {{"../escape.ab", "h"}, {"ui/ok.ab", "h"}});
  ASSERT_TRUE(LoadAndWait());
  EXPECT_EQ(BuildinAssetManager::GetAssetHashCode("../escape.ab"), std::nullopt);
  EXPECT_EQ(BuildinAssetManager::GetAssetHashCode("ui/ok.ab"), "h");
  EXPECT_TRUE(Logged(LogType::Warning, "../escape.ab"));
}

}  // namespace
}  // namespace game
