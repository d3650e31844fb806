// Requests against the packed CDN served by nginx: a cold cache and a warm
// start, lanes and their order, downloads shared by two requests, a cache file
// that vanished, and memory reclamation of what was loaded.
#include <gtest/gtest.h>

#include "engine/loop/Time.h"
#include "tests/e2e/CdnFixture.h"

namespace game::e2e {
namespace {

Paths Items(int from, int to) {
  Paths out;
  for (int i = from; i < to; ++i) out.emplace_back("items/i" + std::to_string(i));
  return out;
}

class RequestsE2e : public CdnFixture, public ::testing::WithParamInterface<Transport> {
 protected:
  void SetUp() override {
    CdnFixture::SetUp();
    ServeWithNginx(GetParam());
    Install();
    Announce(1);
    ASSERT_EQ(LoadConfig(false), std::nullopt);
  }
  /// Waits for nginx's log to show `n` fetches of bundle `path` and no more.
  [[nodiscard]] bool Fetched(const std::string& path, int n) const {
    const std::string name = CdnName(path);
    return testkit::WaitUntil([&] { return Served(name) >= n; }) && Served(name) == n;
  }
  static std::string BytesOf(const std::string& path) {
    const velmar::Ref<Asset> a = ResLoader::LoadAsset(path);
    return a ? std::string(a->bytes().begin(), a->bytes().end()) : "<no asset>";
  }
};

TEST_P(RequestsE2e, AColdCacheDownloadsStoresAndMarksAndAWarmStartUsesNoNetwork) {
  ASSERT_EQ(LoadOne("UI/Window.prefab"), std::nullopt);
  for (const char* path : {"ui/atlas.ab", "ui/panel.ab", "ui/window.ab"}) {
    EXPECT_TRUE(Fetched(path, 1)) << path;
    EXPECT_TRUE(std::filesystem::is_regular_file(cache() / path)) << path;
    EXPECT_NE(MarkOnDisk(path) & ResInfo::kTagDownloaded, 0) << path;
  }
  EXPECT_EQ(ObjectText("ui/window", "ui/window.json"), kWindowText);
  EXPECT_EQ(ObjectText("ui/atlas", "ui/atlas/a.json"), kAtlasA);

  Paths more = Items(0, kItemCount);
  more.emplace_back("raw/data.bin");
  more.emplace_back("tsbytes/mod");
  auto multi = Start(ResLoader::CreateAssetsRequest(AssetPriority::High2, &more));
  ASSERT_TRUE(AllDone({multi}));
  ASSERT_EQ(*multi->error, std::nullopt);
  EXPECT_EQ(ObjectText("items/i5", "items/i5.json"), ItemText(5));
  EXPECT_EQ(BytesOf("raw/data"), RawText(1));
  EXPECT_TRUE(ResLoader::LoadAsset("tsbytes/mod")->Load("tsbytes/mod/b.bytes")) << "the script bundle is built in";
  EXPECT_EQ(Served(CdnName("tsbytes/mod.ab")), 0);
  const int cold = ServedBesidesVersion();
  EXPECT_EQ(cold, 3 + kItemCount + 1);

  // Next start of the game: the same catalogue, everything from the cache.
  Restart();
  ASSERT_EQ(LoadConfig(true), std::nullopt);
  ASSERT_EQ(LoadConfig(false), std::nullopt);
  more.emplace_back("ui/window");
  auto warm = Start(ResLoader::CreateAssetsRequest(AssetPriority::Normal1, &more));
  ASSERT_TRUE(AllDone({warm}));
  EXPECT_EQ(*warm->error, std::nullopt);
  EXPECT_EQ(ObjectText("ui/panel", "ui/panel.json"), PanelText(1));
  EXPECT_EQ(BytesOf("raw/data"), RawText(1));
  EXPECT_TRUE(testkit::WaitUntil([&] { return Served("version.txt") == 2; }));
  EXPECT_EQ(ServedBesidesVersion(), cold) << "a warm cache fetches nothing";
}

TEST_P(RequestsE2e, LanesRunTheirRequestsInOrderAndDownloadRequestsOnlyFillTheCache) {
  ASSERT_EQ(LoadOne("items/i0"), std::nullopt);

  const Paths three = Items(0, 3);
  auto download = ResLoader::CreateDownloadRequest(AssetPriority::High3, &three, true);
  EXPECT_EQ(download->maxCount(), 2) << "the file in place is only counted";
  const auto size = [](int i) { return static_cast<float>(Info("items/i" + std::to_string(i) + ".ab").size); };
  EXPECT_FLOAT_EQ(download->progress(), size(0) / (size(0) + size(1) + size(2)));

  std::vector<std::string> order;
  auto record = [&order](const char* name) { return [&order, name](AssetRequest&) { order.emplace_back(name); }; };
  const Paths later = Items(4, kItemCount);
  ASSERT_TRUE(
      ResLoader::BeginAssetRequest(ResLoader::CreateAssetRequest(AssetPriority::Low1, "ui/window"), record("window")));
  ASSERT_TRUE(
      ResLoader::BeginAssetRequest(ResLoader::CreateAssetRequest(AssetPriority::Low1, "items/i3"), record("i3")));
  auto aborted = ResLoader::CreateAssetRequest(AssetPriority::Low1, "big/blob");
  ASSERT_TRUE(ResLoader::BeginAssetRequest(aborted, record("aborted")));
  aborted->Abort();
  ASSERT_TRUE(
      ResLoader::BeginAssetRequest(ResLoader::CreateAssetsRequest(AssetPriority::High1, &later), record("multi")));
  auto downloaded = Start(download);

  ASSERT_TRUE(Frames([&] { return order.size() == 3 && downloaded->done(); }));
  Run(20);
  EXPECT_EQ(*downloaded->error, std::nullopt);
  EXPECT_FLOAT_EQ(download->progress(), 1.0f);
  ASSERT_EQ(order.size(), 3u) << "the aborted request never calls back";
  EXPECT_LT(std::find(order.begin(), order.end(), "window"), std::find(order.begin(), order.end(), "i3"))
      << "one lane is first come first served";
  EXPECT_EQ(Served(CdnName("big/blob.ab")), 0) << "the aborted request was dropped before its download";
  for (int i = 1; i < kItemCount; ++i) {
    const std::string path = "items/i" + std::to_string(i) + ".ab";
    EXPECT_TRUE(Fetched(path, 1)) << path;
    EXPECT_TRUE(ResLoader::IsDownloaded(path)) << path;
  }
  EXPECT_FALSE(ResLoader::LoadAsset("items/i1")) << "a download request loads nothing";
  EXPECT_EQ(ObjectText("items/i7", "items/i7.json"), ItemText(7));
}

TEST_P(RequestsE2e, TwoRequestsWantingTheSameMissingFileShareOneDownload) {
  const Paths blob{"big/blob"};
  auto fill = Start(ResLoader::CreateDownloadRequest(AssetPriority::Normal3, &blob, false));
  auto load = Start(ResLoader::CreateAssetRequest(AssetPriority::Low2, "big/blob"));
  ASSERT_TRUE(AllDone({fill, load}));
  EXPECT_EQ(*fill->error, std::nullopt);
  EXPECT_EQ(*load->error, std::nullopt);
  EXPECT_TRUE(Fetched("big/blob.ab", 1));
  EXPECT_EQ(ObjectText("big/blob", "big/blob.bin"), BlobBytes());
}

TEST_P(RequestsE2e, ACacheFileDeletedBehindTheHostsBackIsDownloadedAgain) {
  const struct {
    std::string path;
    std::string error;  // the failed read's text begins so
  } cases[] = {
      {"items/i2.ab", "file miss"},      // a bundle that no longer opens
      {"raw/data.ab", "Couldn't read"},  // a raw file read whole
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_EQ(LoadOne(c.path), std::nullopt);
    if (ResLoader::LoadAsset(c.path)) {
      ASSERT_TRUE(ResLoader::ReleaseAsset(c.path));
    }
    std::filesystem::remove(cache() / c.path);

    const std::optional<std::string> lost = LoadOne(c.path);
    ASSERT_TRUE(lost.has_value());
    EXPECT_TRUE(lost->starts_with(c.error)) << *lost;
    EXPECT_TRUE(Logged(velmar::LogType::Warning, "asset:" + c.path + " already been deleted"));
    EXPECT_FALSE(Info(c.path).downloaded);
    EXPECT_EQ(MarkOnDisk(c.path) & ResInfo::kTagDownloaded, 0);

    ASSERT_EQ(LoadOne(c.path), std::nullopt);
    EXPECT_TRUE(Fetched(c.path, 2));
    EXPECT_TRUE(std::filesystem::is_regular_file(cache() / c.path));
  }
  EXPECT_EQ(ObjectText("items/i2", "items/i2.json"), ItemText(2));
  EXPECT_EQ(BytesOf("raw/data"), RawText(1));
}

TEST_P(RequestsE2e, IdleAssetsAreCollectedAndTheFullCleanUpKeepsPinnedOnes) {
  const Paths some = Items(0, 3);
  auto loaded = Start(ResLoader::CreateAssetsRequest(AssetPriority::Normal1, &some));
  ASSERT_TRUE(AllDone({loaded}));
  ResLoader::ClearMemory(10.0f, false);  // starts their idle timers
  EXPECT_EQ(ResLoader::assets.size(), 3u);
  (void)ResLoader::LoadAsset("items/i1");  // used again: its timer starts over
  const float start = velmar::Time::realtimeSinceStartup();
  ASSERT_TRUE(Frames([&] { return velmar::Time::realtimeSinceStartup() - start > 10.5f; }));
  ResLoader::ClearMemory(10.0f, false);
  EXPECT_FALSE(ResLoader::LoadAsset("items/i0"));
  EXPECT_FALSE(ResLoader::LoadAsset("items/i2"));
  ASSERT_TRUE(ResLoader::LoadAsset("items/i1"));

  ASSERT_EQ(LoadOne("ui/window"), std::nullopt);
  ResLoader::LoadAsset("ui/window")->isUnloadAble = false;
  ResLoader::ClearAll(false, true);
  ASSERT_TRUE(Frames([] { return !ResLoader::isCleaning(); }));
  EXPECT_FALSE(ResLoader::LoadAsset("items/i1"));
  for (const char* kept : {"ui/window", "ui/panel", "ui/atlas"}) {
    const velmar::Ref<Asset> a = ResLoader::LoadAsset(kept);
    ASSERT_TRUE(a) << kept;
    EXPECT_TRUE(a->loaded()) << kept;
  }
  EXPECT_EQ(ObjectText("ui/atlas", "ui/atlas/a.json"), kAtlasA);
}

INSTANTIATE_TEST_SUITE_P(Transports, RequestsE2e, ::testing::Values(Transport::Http, Transport::Https), TransportName);

}  // namespace
}  // namespace game::e2e
