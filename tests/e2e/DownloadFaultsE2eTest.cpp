// The failure paths of downloads and catalogue updates against the packed CDN
// served by the FaultServer, and an https CDN whose certificate the host
// cannot verify.
#include <gtest/gtest.h>

#include <chrono>

#include "host/res/DownloadStore.h"
#include "tests/e2e/CdnFixture.h"

namespace game::e2e {
namespace {

using testkit::Fault;
using namespace std::chrono_literals;

class DownloadFaultsE2e : public CdnFixture {
 protected:
  /// Installed at version 1 and up to date with the FaultServer's CDN.
  void Online() {
    ServeWithFaults();
    Install();
    Announce(1);
    ASSERT_EQ(LoadConfig(false), std::nullopt);
  }
  /// The request path of bundle `path` on the FaultServer.
  [[nodiscard]] static std::string UrlPath(const std::string& path) { return "/assets/android/" + CdnName(path); }
};

TEST_F(DownloadFaultsE2e, AFailedBundleDownloadGivesTheRequestItsErrorAndStoresNothing) {
  Online();
  const size_t panelSize = static_cast<size_t>(Info("ui/panel.ab").size);
  const struct {
    const char* name;
    Fault fault;
    std::string start;  // the error text begins so
  } cases[] = {
      {"404", Fault::Status(404), "HTTP/1.1 404 Not Found url:"},
      {"500", Fault::Status(500), "HTTP/1.1 500 Internal Server Error url:"},
      {"truncated", Fault::Truncate(panelSize / 2), ""},
      {"reset", Fault::Reset(panelSize / 2), ""},
      {"wrong bytes", Fault::Corrupt(), "文件校验失败 hash:" + std::string(Info("ui/panel.ab").hashCode) + " got:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_->ClearFaults();
    server_->SetFault(UrlPath("ui/panel.ab"), c.fault);
    // Each case from the first byte: the part an earlier case left would be
    // resumed, and the rest alone passes the cut of this case.
    std::filesystem::remove(cache() / ("ui/panel.ab" + std::string(DownloadStore::kPartSuffix)));
    const std::optional<std::string> error = LoadOne("ui/window");
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->starts_with(c.start)) << *error;
    EXPECT_NE(error->find(UrlPath("ui/panel.ab")), std::string::npos) << "the error names the file: " << *error;
    EXPECT_TRUE(Info("ui/atlas.ab").downloaded) << "the dependency before it stays downloaded";
    EXPECT_FALSE(Info("ui/panel.ab").downloaded);
    EXPECT_EQ(MarkOnDisk("ui/panel.ab") & ResInfo::kTagDownloaded, 0);
    EXPECT_FALSE(std::filesystem::exists(cache() / "ui/panel.ab"));
    EXPECT_EQ(server_->RequestCount(UrlPath("ui/window.ab")), 0) << "the request stops at the failed file";
  }
}

TEST_F(DownloadFaultsE2e, AFileThatFailsAFewTimesLoadsThroughANewRequest) {
  Online();
  server_->SetFault(UrlPath("items/i1.ab"), Fault::Status(500).FirstOnly(2));
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::optional<std::string> error = LoadOne("items/i1");
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->starts_with("HTTP/1.1 500")) << *error;
  }
  EXPECT_EQ(LoadOne("items/i1"), std::nullopt);
  EXPECT_EQ(ObjectText("items/i1", "items/i1.json"), ItemText(1));
  EXPECT_EQ(server_->RequestCount(UrlPath("items/i1.ab")), 3);
}

TEST_F(DownloadFaultsE2e, ASlowDownloadReportsProgressBetweenZeroAndOne) {
  Online();
  server_->SetFault(UrlPath("big/blob.ab"), Fault::Slow(16u << 10, 5ms));
  const Paths blob{"big/blob"};
  auto request = ResLoader::CreateDownloadRequest(AssetPriority::Normal1, &blob, false);
  auto out = Start(request);
  std::vector<float> seen;
  ASSERT_TRUE(Frames([&] {
    seen.push_back(request->progress());
    return out->done();
  }));
  EXPECT_EQ(*out->error, std::nullopt);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "progress never goes back";
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0.0f && p < 1.0f; }));
  EXPECT_FLOAT_EQ(request->progress(), 1.0f);
}

TEST_F(DownloadFaultsE2e, ASharedDownloadThatFailsFailsTheWaitingRequestWithDownloadFailed) {
  Online();
  // Slow, then cut: the second request finds the file busy and waits for the first.
  Fault cut = Fault::Slow(8u << 10, 5ms);
  cut.resetAfter = 64u << 10;
  server_->SetFault(UrlPath("big/blob.ab"), cut);
  const Paths blob{"big/blob"};
  auto first = Start(ResLoader::CreateDownloadRequest(AssetPriority::High1, &blob, false));
  auto second = Start(ResLoader::CreateAssetRequest(AssetPriority::Low1, "big/blob"));
  ASSERT_TRUE(AllDone({first, second}));
  ASSERT_TRUE(first->error->has_value());
  EXPECT_NE(**first->error, "download failed");
  EXPECT_EQ(**second->error, "download failed");
  EXPECT_EQ(server_->RequestCount(UrlPath("big/blob.ab")), 1);

  server_->ClearFaults();
  EXPECT_EQ(LoadOne("big/blob"), std::nullopt) << "a later request downloads it";
}

TEST_F(DownloadFaultsE2e, CatalogueFailuresLeaveNoCatalogue) {
  const struct {
    const char* name;
    std::string file;  // under the resource root
    Fault fault;
    std::string error;  // the callback's text begins so
  } cases[] = {
      {"version file 500", "version.txt", Fault::Status(500), "HTTP/1.1 500 Internal Server Error"},
      {"full catalogue 404", "assetbundleconfiglist_2.ab", Fault::Status(404), "HTTP/1.1 404 Not Found"},
      {"full catalogue damaged", "assetbundleconfiglist_2.ab", Fault::Corrupt(), "网络下载的二进制数据无法被解析"},
  };
  ServeWithFaults();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_->ClearFaults();
    server_->SetFault("/assets/android/" + c.file, c.fault);
    Announce(2);
    const std::optional<std::string> error = LoadConfig(false);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->starts_with(c.error)) << *error;
    EXPECT_FALSE(ResLoader::assetbundlePathDictionary.has_value());
    EXPECT_EQ(ResLoader::assetbundleVersion(), -1);
    EXPECT_EQ(ResLoader::CreateAssetRequest(AssetPriority::Normal1, "ui/window")->error(),
              "资源路径不存在：ui/window.ab");
  }
  // A diff that arrives damaged fails the merge; the next run, from no
  // catalogue, takes the full one.
  server_->ClearFaults();
  Install();
  server_->SetFault("/assets/android/vupdates/2/1.ab", Fault::Corrupt());
  const std::optional<std::string> merge = LoadConfig(false);
  ASSERT_TRUE(merge.has_value());
  EXPECT_TRUE(merge->starts_with("写入配置数据失败:merge error:")) << *merge;
  EXPECT_FALSE(ResLoader::assetbundlePathDictionary.has_value());
  EXPECT_EQ(AssetCaching::GetVersion(), 1) << "nothing of the damaged diff is stored";
  EXPECT_EQ(LoadConfig(false), std::nullopt);
  EXPECT_EQ(server_->RequestCount("/assets/android/vupdates/2/1.ab"), 1);
  EXPECT_EQ(server_->RequestCount("/assets/android/assetbundleconfiglist_2.ab"), 3);
  EXPECT_EQ(AssetCaching::GetVersion(), 2);
  EXPECT_EQ(LoadOne("ui/window"), std::nullopt);
}

TEST_F(DownloadFaultsE2e, AnHttpsCdnWithAnUntrustedCertificateFailsWithTheVerificationError) {
  ServeWithNginx(Transport::Https, /*trustTestCa=*/false);
  Install();
  Announce(1);
  const std::optional<std::string> error = LoadConfig(false);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("certificate"), std::string::npos) << *error;
  EXPECT_FALSE(ResLoader::assetbundlePathDictionary.has_value());
}

}  // namespace
}  // namespace game::e2e
