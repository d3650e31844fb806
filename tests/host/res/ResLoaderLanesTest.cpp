// Requests through the lanes: building them from paths, beginning them, the
// order in which lanes work, downloads shared between requests, and a cache that
// lost a file. Bundles are real files in temporary cache, built-in and CDN
// folders; everything runs on the frame loop with the virtual clock.
#include <gtest/gtest.h>

#include <map>

#include "host/res/ResLoader.h"
#include "host/res/XferCaching.h"
#include "tests/host/res/LoaderFixture.h"

namespace game {
namespace {

using testing::Place;
using testing::TestBundle;
using testkit::Fault;
using velmar::Ref;
using Paths = std::vector<std::optional<std::string>>;

std::vector<std::string> ItemPaths(const AssetRequest& r) {
  std::vector<std::string> out;
  for (const auto& a : r.requestList) out.push_back(a->path());
  return out;
}

class ResLoaderLanes : public testing::LoaderFixture {};

TEST_F(ResLoaderLanes, BuildingARequestFollowsDependenciesAndStopsAtTheFirstBadPath) {
  UseCatalogue({{"a.ab"}, {"b.ab", Place::Cache, {"a.ab"}}, {"c.ab", Place::Cache, {"b.ab"}}});
  auto chain = ResLoader::CreateAssetRequest(AssetPriority::Normal1, "C.prefab");
  EXPECT_EQ(ItemPaths(*chain), (std::vector<std::string>{"a.ab", "b.ab", "c.ab"}));
  EXPECT_EQ(chain->mainAsset()->path(), "c.ab");
  EXPECT_FALSE(chain->multiLoad());
  EXPECT_EQ(chain->error(), std::nullopt);

  const struct {
    Paths paths;
    std::string error;
  } cases[] = {
      {{"a", "", "b"}, "资源路径不合法"},
      {{"a", std::nullopt}, "资源路径不合法"},
      {{"a", "UI/Missing.png", ""}, "资源路径不存在：ui/missing.ab"},
  };
  for (const auto& c : cases) {
    auto r = ResLoader::CreateAssetsRequest(AssetPriority::Normal1, &c.paths);
    EXPECT_EQ(r->error(), c.error);
    EXPECT_EQ(ItemPaths(*r), std::vector<std::string>{"a.ab"}) << "later paths are not looked at";
    bool called = false;
    EXPECT_TRUE(ResLoader::BeginAssetRequest(r, [&](AssetRequest& req) {
      called = true;
      EXPECT_EQ(req.error(), c.error);
      EXPECT_FALSE(req.isLoading());
    }));
    EXPECT_TRUE(called) << "a request that failed while it was built calls back during the begin";
  }
}

TEST_F(ResLoaderLanes, ARequestWhoseAssetsAreLoadedCallsBackDuringTheBegin) {
  UseCatalogue({{"a.ab"}});
  auto first = Begin(ResLoader::CreateAssetRequest(AssetPriority::Low1, "a"));
  ASSERT_TRUE(Frames([&] { return first->has_value(); }));
  ASSERT_EQ(**first, std::nullopt);
  auto again = ResLoader::CreateAssetRequest(AssetPriority::Low1, "a");
  EXPECT_EQ(again->maxCount(), 0);
  bool called = false;
  ResLoader::BeginAssetRequest(again, [&](AssetRequest& r) {
    called = true;
    EXPECT_FALSE(r.isLoading());
    EXPECT_EQ(TextOf(r.mainAsset()), "text of a.ab");
  });
  EXPECT_TRUE(called);
}

TEST_F(ResLoaderLanes, ADownloadRequestCountsFilesInPlaceIntoItsSizes) {
  UseCatalogue({{"a.ab", Place::Cdn}, {"b.ab", Place::Cdn}, {"c.ab", Place::Cache}});
  for (const char* p : {"a.ab", "b.ab", "c.ab"}) Info(p).size = 100;
  const Paths paths = {"a", "b", "c", "a"};
  auto counted = ResLoader::CreateDownloadRequest(AssetPriority::Normal1, &paths, true);
  EXPECT_EQ(counted->maxSize(), 300);
  EXPECT_EQ(counted->maxCount(), 2);
  EXPECT_FLOAT_EQ(counted->progress(), 1.0f / 3.0f);
  auto plain = ResLoader::CreateDownloadRequest(AssetPriority::Normal1, &paths, false);
  EXPECT_EQ(plain->maxSize(), 200);
  EXPECT_FLOAT_EQ(plain->progress(), 0.0f);
  EXPECT_EQ(plain->ToString(), "a.ab b.ab ");
}

TEST_F(ResLoaderLanes, OneLaneWorksOnOneRequestAtATimeWhileOtherLanesRunBesideIt) {
  UseCatalogue({{"a.ab"}, {"b.ab"}, {"c.ab"}});
  std::vector<std::string> order;
  auto first = ResLoader::CreateAssetRequest(AssetPriority::Normal1, "a");
  auto second = ResLoader::CreateAssetRequest(AssetPriority::Normal1, "b");
  auto other = ResLoader::CreateAssetRequest(AssetPriority::High3, "c");
  ResLoader::BeginAssetRequest(first, [&](AssetRequest& r) {
    order.push_back("a");
    EXPECT_TRUE(r.isLoading()) << "still loading inside its callback";
    EXPECT_FALSE(ResLoader::BeginAssetRequest(first, nullptr));
    EXPECT_EQ(ResLoader::loadQueueList[6].size(), 1u) << "the second has not started yet";
  });
  ResLoader::BeginAssetRequest(second, [&](AssetRequest&) { order.push_back("b"); });
  ResLoader::BeginAssetRequest(other, [&](AssetRequest&) { order.push_back("c"); });
  EXPECT_EQ(ResLoader::loadingRequestList[6], first);
  EXPECT_EQ(ResLoader::loadingRequestList[11], other) << "another lane does not wait";
  EXPECT_EQ(ResLoader::loadQueueList[6].front(), second);
  ASSERT_TRUE(Frames([&] { return order.size() == 3; }));
  EXPECT_LT(std::find(order.begin(), order.end(), "a"), std::find(order.begin(), order.end(), "b"));
  EXPECT_EQ(ResLoader::loadingRequestList[6], nullptr);
  EXPECT_FALSE(first->isLoading());
}

TEST_F(ResLoaderLanes, ARequestAbortedInItsQueueIsDroppedWithoutItsCallback) {
  UseCatalogue({{"a.ab"}, {"b.ab"}});
  auto first = Begin(ResLoader::CreateAssetRequest(AssetPriority::Low2, "a"));
  auto aborted = ResLoader::CreateAssetRequest(AssetPriority::Low2, "b");
  bool called = false;
  ResLoader::BeginAssetRequest(aborted, [&](AssetRequest&) { called = true; });
  aborted->Abort();
  ASSERT_TRUE(Frames([&] { return first->has_value() && ResLoader::loadQueueList[1].empty(); }));
  Run(5);
  EXPECT_FALSE(called);
  EXPECT_FALSE(aborted->isLoading());
  EXPECT_TRUE(aborted->mainAsset()->operatingRequests.empty()) << "its asset may be collected again";
  EXPECT_FALSE(aborted->mainAsset()->loaded());
}

TEST_F(ResLoaderLanes, ASingleLoadGoesAlongTheChainWhileAMultiLoadStartsEveryItemAtOnce) {
  UseCatalogue({{"a.ab"}, {"b.ab", Place::Cache, {"a.ab"}}, {"c.ab", Place::Cache, {"b.ab"}}, {"x.ab"}, {"y.ab"}});
  // The frame each asset became loaded in.
  auto watch = [&](const Ref<AssetRequest>& r) {
    std::map<std::string, int> loadedAt;
    auto done = Begin(r);
    int frame = 0;
    EXPECT_TRUE(Frames([&] {
      ++frame;
      for (const auto& a : r->allRequestListCopy)
        if (a->loaded() && !loadedAt.contains(a->path())) loadedAt[a->path()] = frame;
      return done->has_value();
    }));
    EXPECT_EQ(**done, std::nullopt);
    return loadedAt;
  };

  auto single = ResLoader::CreateAssetRequest(AssetPriority::Normal1, "c");
  auto at = watch(single);
  EXPECT_LT(at["a.ab"], at["b.ab"]);
  EXPECT_LT(at["b.ab"], at["c.ab"]);
  EXPECT_EQ(TextOf(single->mainAsset()), "text of c.ab");

  Restart();
  UseCatalogue({{"a.ab"}, {"b.ab", Place::Cache, {"a.ab"}}, {"c.ab", Place::Cache, {"b.ab"}}, {"x.ab"}, {"y.ab"}});

  const Paths both = {"x", "y"};
  auto independent = ResLoader::CreateAssetsRequest(AssetPriority::Normal1, &both);
  (void)Begin(independent);
  EXPECT_NE(independent->xferList[0], nullptr);
  EXPECT_NE(independent->xferList[1], nullptr) << "a multi-load reads every item at once";

  const Paths chain = {"c"};
  auto multi = ResLoader::CreateAssetsRequest(AssetPriority::Normal2, &chain);
  ASSERT_EQ(ItemPaths(*multi), (std::vector<std::string>{"a.ab", "b.ab", "c.ab"}));
  auto multiAt = watch(multi);
  EXPECT_LT(multiAt["a.ab"], multiAt["b.ab"]) << "b waits for its dependency";
  EXPECT_LT(multiAt["b.ab"], multiAt["c.ab"]);
}

// ---- downloads ---------------------------------------------------------------------

class ResLoaderDownloads : public testing::LoaderFixture {
 protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    ServeCdn(testing::CdnKind::Http);
    ResLoader::isRemote = true;
  }
  [[nodiscard]] std::string Served(const std::string& path) {
    return ServedPath(path, std::string(Info(path).hashCode));
  }
};

TEST_F(ResLoaderDownloads, AColdCacheDownloadsMarksAndLoads) {
  UseCatalogue({{"a.ab", Place::Cdn}, {"b.ab", Place::Cdn, {"a.ab"}}});
  auto request = ResLoader::CreateAssetRequest(AssetPriority::Normal3, "b");
  EXPECT_TRUE(request->hasDownloadAsset());
  auto done = Begin(request);
  EXPECT_EQ(ResLoader::downloadingRequest, request);
  ASSERT_TRUE(Frames([&] { return done->has_value(); }));
  EXPECT_EQ(**done, std::nullopt);
  EXPECT_EQ(TextOf(request->mainAsset()), "text of b.ab");
  for (const char* p : {"a.ab", "b.ab"}) {
    EXPECT_TRUE(Info(p).downloaded) << p;
    EXPECT_EQ(MarkOnDisk(p), ResInfo::kTagDownloaded) << p;
    EXPECT_FALSE(Info(p).isDownloadOrLoad) << p;
  }
  EXPECT_EQ(ResLoader::downloadingRequest, nullptr);
}

TEST_F(ResLoaderDownloads, WithoutACatalogueFromTheCdnNothingIsDownloaded) {
  UseCatalogue({{"a.ab", Place::Cdn}});
  ResLoader::isRemote = false;
  auto load = Begin(ResLoader::CreateAssetRequest(AssetPriority::Normal3, "a"));
  ASSERT_TRUE(load->has_value());
  EXPECT_EQ(**load, "并没有从网络获取配置表，无法下载资源。");
  const Paths paths = {"a"};
  std::optional<std::string> downloadError;
  ResLoader::BeginDownloadRequest(ResLoader::CreateDownloadRequest(AssetPriority::Low1, &paths, false),
                                  [&](DownloadRequest& r) { downloadError = r.error(); });
  EXPECT_EQ(downloadError, "并没有从网络获取配置表，无法下载资源。");
  EXPECT_EQ(server_->RequestLog().size(), 0u);
}

TEST_F(ResLoaderDownloads, TwoRequestsWantingOneMissingFileDownloadItOnce) {
  struct Case {
    const char* name;
    std::optional<Fault> fault;
  };
  const Case cases[] = {{"success", std::nullopt}, {"failure", Fault::Status(404)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseCatalogue({{"a.ab", Place::Cdn}});
    Fault slow = Fault::Slow(64, std::chrono::milliseconds(5));
    if (c.fault) slow.status = c.fault->status;
    server_->SetFault(Served("a.ab"), slow);
    const int before = server_->RequestCount(Served("a.ab"));

    // A download request first, then a load request and a second download request of another lane.
    const Paths paths = {"a"};
    std::optional<std::optional<std::string>> firstError, thirdError;
    ResLoader::BeginDownloadRequest(ResLoader::CreateDownloadRequest(AssetPriority::Low1, &paths, false),
                                    [&](DownloadRequest& r) { firstError = r.error(); });
    auto load = Begin(ResLoader::CreateAssetRequest(AssetPriority::Normal1, "a"));
    ResLoader::BeginDownloadRequest(ResLoader::CreateDownloadRequest(AssetPriority::High1, &paths, false),
                                    [&](DownloadRequest& r) { thirdError = r.error(); });
    ASSERT_TRUE(Frames([&] { return firstError && thirdError && load->has_value(); }));
    EXPECT_EQ(server_->RequestCount(Served("a.ab")) - before, 1) << "downloaded once";
    if (!c.fault) {
      EXPECT_EQ(*firstError, std::nullopt);
      EXPECT_EQ(*thirdError, std::nullopt);
      EXPECT_EQ(**load, std::nullopt);
      EXPECT_EQ(TextOf(ResLoader::LoadAsset("a")), "text of a.ab");
    } else {
      ASSERT_TRUE(firstError->has_value());
      EXPECT_TRUE((*firstError)->starts_with("HTTP/1.1 404")) << (*firstError)->c_str();
      EXPECT_EQ(*thirdError, "download failed");
      EXPECT_EQ(**load, "download failed");
      EXPECT_FALSE(Info("a.ab").downloaded);
    }
    EXPECT_FALSE(Info("a.ab").isDownloadOrLoad);
    Restart();
  }
}

TEST_F(ResLoaderDownloads, AReadThatFindsTheFileMissingClearsTheMarkAndTheNextRequestDownloadsAgain) {
  const struct {
    const char* name;
    bool raw;
    const char* errorStart;
  } cases[] = {{"bundle", false, "file miss"}, {"raw", true, "Couldn't read"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseCatalogue({{"a.ab", Place::Cdn, {}, c.raw}});
    // Marked downloaded, but the file is not in the cache.
    Info("a.ab").downloaded = true;
    AssetCaching::SetFileDownloaded(Info("a.ab").tagPos, Info("a.ab").GetNewTag());
    auto lost = Begin(ResLoader::CreateAssetRequest(AssetPriority::Normal1, "a"));
    ASSERT_TRUE(Frames([&] { return lost->has_value(); }));
    ASSERT_TRUE(lost->value().has_value());
    EXPECT_TRUE(lost->value()->starts_with(c.errorStart)) << lost->value()->c_str();
    EXPECT_FALSE(Info("a.ab").downloaded);
    EXPECT_EQ(MarkOnDisk("a.ab"), c.raw ? ResInfo::kTagRaw : 0);
    EXPECT_TRUE(Logged(velmar::LogType::Warning,
                       "asset:a.ab already been deleted but still try to load from file. isRemote:True"));

    auto again = ResLoader::CreateAssetRequest(AssetPriority::Normal1, "a");
    EXPECT_TRUE(again->hasDownloadAsset());
    auto done = Begin(again);
    ASSERT_TRUE(Frames([&] { return done->has_value(); }));
    EXPECT_EQ(**done, std::nullopt);
    if (c.raw) {
      EXPECT_EQ(again->mainAsset()->bytes(), testing::ToBytes("raw bytes of a.ab"));
      EXPECT_FALSE(again->mainAsset()->loaded()) << "a raw asset is read again by every request";
    } else {
      EXPECT_EQ(TextOf(again->mainAsset()), "text of a.ab");
    }
    Restart();
    std::filesystem::remove_all(cache());
    std::filesystem::create_directories(cache());
  }
}

TEST_F(ResLoaderDownloads, BuiltInBundlesLoadWithoutADownload) {
  UseCatalogue({{"a.ab", Place::Buildin}});
  auto done = Begin(ResLoader::CreateAssetRequest(AssetPriority::Normal1, "a"));
  ASSERT_TRUE(Frames([&] { return done->has_value(); }));
  EXPECT_EQ(**done, std::nullopt);
  EXPECT_EQ(TextOf(ResLoader::LoadAsset("a")), "text of a.ab");
  EXPECT_EQ(server_->RequestLog().size(), 0u);
}

}  // namespace
}  // namespace game
