// The cache's locations and names: CDN URLs of hashed bundle names, the cache
// and built-in folders, cached-file queries and the lane → thread priority map.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/Application.h"
#include "host/base/Config.h"
#include "host/res/AssetCaching.h"
#include "tests/host/TempFolder.h"

namespace game {
namespace {

// Points the static URL and folder settings at known values before a test. GoogleTest builds a new
// fixture object per test, so dir_ is a separate folder each time.
class AssetCachingLocations : public ::testing::Test {
 protected:
  void SetUp() override {
    Config::SetRemoteResUrl("https://cdn.example/res/");
    AssetCaching::SetPersistentDataPath(dir_ / "cache");
    std::filesystem::create_directories(dir_ / "cache");
  }
  // These settings are static and outlive the fixture, so a later test in the same process would
  // inherit them. dir_ still exists here, as members are destroyed after TearDown.
  void TearDown() override {
    Config::remoteResUrl.clear();
    AssetCaching::ResetForTests();
    velmar::Application::ResetForTests();
  }
  testing::TempFolder dir_;
};

TEST_F(AssetCachingLocations, AppendHashAndGetUrlNameTheHashedFileUnderThePlatformRoot) {
  EXPECT_EQ(AssetCaching::remoteAssetBundleRoot(), "https://cdn.example/res/assets/android");
  EXPECT_EQ(AssetCaching::AppendHash("tsbytes/root.ab", "abc"), "tsbytes/root_abc.ab");
  EXPECT_EQ(AssetCaching::GetUrl("ui/loadingview.ab", "H"),
            "https://cdn.example/res/assets/android/ui/loadingview_H.ab");
  EXPECT_EQ(AssetCaching::GetUrl("ui/loadingview.ab", std::nullopt),
            "https://cdn.example/res/assets/android/ui/loadingview.ab");
  // The full catalogue is fetched with its version as the hash.
  EXPECT_EQ(AssetCaching::GetUrl("assetbundleconfiglist.ab", "7"),
            "https://cdn.example/res/assets/android/assetbundleconfiglist_7.ab");
  // A name shorter than the .ab suffix leaves an empty stem, so just the hash and the suffix
  // remain.
  EXPECT_EQ(AssetCaching::AppendHash("ab", "h"), "_h.ab");
}

TEST_F(AssetCachingLocations, FoldersAreReadFromTheApplicationOnceAndKept) {
  // SetUp has already set a cache folder; without this reset that one would be returned instead of
  // the Application's.
  AssetCaching::ResetForTests();
  velmar::Application::SetPersistentDataPath((dir_ / "first").string());
  velmar::Application::SetStreamingAssetsPath("relative-buildin");
  EXPECT_EQ(AssetCaching::persistentDataPath(), dir_ / "first");
  EXPECT_EQ(AssetCaching::streamingAssetsPath(), std::filesystem::absolute("relative-buildin"));
  // Both folders were read above, so these later settings have to be ignored.
  velmar::Application::SetPersistentDataPath((dir_ / "second").string());
  velmar::Application::SetStreamingAssetsPath("other");
  EXPECT_EQ(AssetCaching::persistentDataPath(), dir_ / "first");
  EXPECT_EQ(AssetCaching::streamingAssetsPath(), std::filesystem::absolute("relative-buildin"));
}

TEST_F(AssetCachingLocations, IsCachedAndDeleteFromCacheWorkInsideTheCacheFolderOnly) {
  testing::TempFolder::WriteAll(dir_ / "cache" / "a.ab", {1});
  testing::TempFolder::WriteAll(dir_ / "outside.ab", {2});
  EXPECT_TRUE(AssetCaching::IsCached("a.ab"));
  EXPECT_FALSE(AssetCaching::IsCached("b.ab"));
  // The file does exist beside the cache folder, so the answer is false because the path leaves
  // the folder, not because nothing is there.
  EXPECT_FALSE(AssetCaching::IsCached("../outside.ab"));
  AssetCaching::DeleteFromCache("../outside.ab");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "outside.ab"));
  AssetCaching::DeleteFromCache("b.ab");  // missing: nothing happens
  AssetCaching::DeleteFromCache("a.ab");
  EXPECT_FALSE(AssetCaching::IsCached("a.ab"));
}

TEST(AssetCaching, ConvertVelmarPriorityMapsEachGroupOfThreeLanes) {
  using velmar::ThreadPriority;
  // Indexed by lane: 0 to 2 give Low, 3 to 5 BelowNormal, 6 to 8 Normal and 9 to 11 High. The loop
  // runs to kAssetPriorityCount, so an added lane needs an added entry here.
  const ThreadPriority expected[] = {
      ThreadPriority::Low,         ThreadPriority::Low,         ThreadPriority::Low,    ThreadPriority::BelowNormal,
      ThreadPriority::BelowNormal, ThreadPriority::BelowNormal, ThreadPriority::Normal, ThreadPriority::Normal,
      ThreadPriority::Normal,      ThreadPriority::High,        ThreadPriority::High,   ThreadPriority::High};
  for (int32_t lane = 0; lane < kAssetPriorityCount; ++lane) {
    EXPECT_EQ(AssetCaching::ConvertVelmarPriority(static_cast<AssetPriority>(lane)), expected[lane]) << lane;
  }
}

}  // namespace
}  // namespace game
