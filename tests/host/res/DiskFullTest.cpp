// The resource loader on a full disk: a batch that cannot fit is refused before it starts, naming what it
// needs and what is free; a store that runs out of space fails its request with the writer's text, leaves
// no file and no mark, and the same request succeeds once there is space again.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/platform/FileUtil.h"
#include "host/res/ResLoader.h"
#include "tests/host/res/LoaderFixture.h"

namespace game {
namespace {

using velmar::FileUtil::DiskFullFault;
using Paths = std::vector<std::optional<std::string>>;
using testing::Bytes;
using testing::Place;

class ResLoaderDiskFull : public testing::LoaderFixture {
 protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    ServeCdn(testing::CdnKind::Http);
    ResLoader::isRemote = true;
  }
  void TearDown() override {
    velmar::FileUtil::SetDiskFullFault(std::nullopt);
    LoaderFixture::TearDown();
  }
  void Arm(uint64_t budget, DiskFullFault::Step step = DiskFullFault::Step::Write) {
    velmar::FileUtil::SetDiskFullFault(DiskFullFault{cache().string(), budget, step});
  }
  // Files under the cache folder other than the catalogue.
  std::vector<std::string> CachedFiles() {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(cache())) {
      if (e.is_regular_file() && e.path().filename() != "assetbundleconfiglist.ab")
        files.push_back(std::filesystem::relative(e.path(), cache()).string());
    }
    return files;
  }
};

TEST_F(ResLoaderDiskFull, ABatchThatCannotFitIsRefusedBeforeItStartsNamingBothFigures) {
  UseCatalogue({{"a.ab", Place::Cdn}, {"b.ab", Place::Cdn, {"a.ab"}}, {"c.ab", Place::Cache}});
  const int64_t needed = Info("a.ab").size + Info("b.ab").size;
  Arm(static_cast<uint64_t>(needed - 1));
  const std::string expected =
      "存储空间不足：需要" + std::to_string(needed) + "字节，剩余" + std::to_string(needed - 1) + "字节";

  const Paths paths = {"b", "c"};
  std::optional<std::optional<std::string>> downloadError;
  ResLoader::BeginDownloadRequest(ResLoader::CreateDownloadRequest(AssetPriority::Low1, &paths, false),
                                  [&](DownloadRequest& r) { downloadError = r.error(); });
  ASSERT_TRUE(downloadError.has_value()) << "refused at once";
  EXPECT_EQ(*downloadError, expected);
  auto load = Begin(ResLoader::CreateAssetsRequest(AssetPriority::Normal1, &paths));
  ASSERT_TRUE(load->has_value());
  EXPECT_EQ(**load, expected);
  EXPECT_EQ(server_->RequestLog().size(), 0u) << "nothing fetched";

  // Room enough: the batch runs.
  Arm(static_cast<uint64_t>(needed) * 100);
  Restart();
  Bytes bytes = Read(cache() / "assetbundleconfiglist.ab");
  ResLoader::assetbundlePathDictionary = AssetCaching::ReadABConfigData(bytes, nullptr);
  load = Begin(ResLoader::CreateAssetsRequest(AssetPriority::Normal1, &paths));
  ASSERT_TRUE(Frames([&] { return load->has_value(); }));
  EXPECT_EQ(**load, std::nullopt);
}

TEST_F(ResLoaderDiskFull, AStoreThatRunsOutOfSpaceFailsCleanlyAndTheNextRunRecovers) {
  const DiskFullFault::Step steps[] = {DiskFullFault::Step::Write, DiskFullFault::Step::Flush,
                                       DiskFullFault::Step::Rename};
  for (DiskFullFault::Step step : steps) {
    SCOPED_TRACE(static_cast<int>(step));
    UseCatalogue({{"a.ab", Place::Cdn}, {"b.ab", Place::Cdn}});
    const Paths paths = {"a", "b"};
    std::optional<std::optional<std::string>> error;
    // The space goes while the batch runs (another app fills the disk): the up-front check still sees room.
    // Armed before the request starts, so that no store can finish before the disk is full.
    velmar::FileUtil::SetDiskFullFault(DiskFullFault{cache().string(), 0, step, uint64_t{1} << 40});
    ResLoader::BeginDownloadRequest(ResLoader::CreateDownloadRequest(AssetPriority::Low1, &paths, false),
                                    [&](DownloadRequest& r) { error = r.error(); });
    ASSERT_TRUE(Frames([&] { return error.has_value(); }));
    ASSERT_TRUE(error->has_value());
    EXPECT_NE((*error)->find("No space left on device"), std::string::npos) << **error;
    EXPECT_FALSE(Info("a.ab").downloaded);
    EXPECT_EQ(MarkOnDisk("a.ab"), 0);
    EXPECT_EQ(CachedFiles(), std::vector<std::string>{}) << "no partial or temporary file";

    // Space again: a new run of the loader over the same cache gets everything.
    velmar::FileUtil::SetDiskFullFault(std::nullopt);
    Restart();
    Bytes bytes = Read(cache() / "assetbundleconfiglist.ab");
    ResLoader::assetbundlePathDictionary = AssetCaching::ReadABConfigData(bytes, nullptr);
    error.reset();
    ResLoader::BeginDownloadRequest(ResLoader::CreateDownloadRequest(AssetPriority::Low1, &paths, false),
                                    [&](DownloadRequest& r) { error = r.error(); });
    ASSERT_TRUE(Frames([&] { return error.has_value(); }));
    EXPECT_EQ(*error, std::nullopt);
    EXPECT_EQ(MarkOnDisk("a.ab"), ResInfo::kTagDownloaded);
    EXPECT_EQ(MarkOnDisk("b.ab"), ResInfo::kTagDownloaded);
    EXPECT_EQ(CachedFiles().size(), 2u);
    Restart();
    for (const char* p : {"a.ab", "b.ab"}) std::filesystem::remove(cache() / p);
  }
}

}  // namespace
}  // namespace game
