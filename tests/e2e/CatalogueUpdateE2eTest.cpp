// Catalogue updates against the packed CDN served by nginx: an installed game
// going through every relation of the CDN's version to its own, and a device
// whose cache holds nothing yet.
#include <gtest/gtest.h>

#include "tests/e2e/CdnFixture.h"

namespace game::e2e {
namespace {

class CatalogueUpdateE2e : public CdnFixture, public ::testing::WithParamInterface<Transport> {
 protected:
  void SetUp() override {
    CdnFixture::SetUp();
    ServeWithNginx(GetParam());
  }
  [[nodiscard]] bool Downloaded(const std::string& path) const { return Info(path).downloaded; }
  [[nodiscard]] bool MarkedOnDisk(const std::string& path) { return (MarkOnDisk(path) & ResInfo::kTagDownloaded) != 0; }
  /// Waits for nginx's log to show `n` fetches of the version file.
  [[nodiscard]] bool VersionFetches(int n) const {
    return testkit::WaitUntil([&] { return Served("version.txt") >= n; }) && Served("version.txt") == n;
  }
};

TEST_P(CatalogueUpdateE2e, AnInstalledGameUpdatesByDiffThenByFullCatalogueKeepingMarks) {
  Install();

  // The same version: nothing but the version file.
  Announce(1);
  ASSERT_EQ(LoadConfig(false), std::nullopt);
  EXPECT_TRUE(VersionFetches(1));
  EXPECT_EQ(ServedBesidesVersion(), 0);
  ASSERT_EQ(LoadOne("ui/window"), std::nullopt);
  ASSERT_EQ(ObjectText("ui/panel", "ui/panel.json"), PanelText(1));

  // One version up: the diff, never the full catalogue; unchanged bundles keep their marks.
  Announce(2);
  ASSERT_EQ(LoadConfig(false), std::nullopt);
  EXPECT_EQ(Served("vupdates/2/1.ab"), 1);
  EXPECT_EQ(Served("assetbundleconfiglist_2.ab"), 0);
  EXPECT_EQ(AssetCaching::GetVersion(), 2);
  EXPECT_TRUE(ResLoader::Exist("ui/extra"));
  EXPECT_TRUE(ResLoader::assets.empty()) << "assets of the old catalogue are dropped before it changes";
  for (const char* kept : {"ui/atlas.ab", "ui/window.ab"}) {
    EXPECT_TRUE(Downloaded(kept)) << kept;
    EXPECT_TRUE(MarkedOnDisk(kept)) << kept;
  }
  EXPECT_FALSE(Downloaded("ui/panel.ab"));
  EXPECT_FALSE(MarkedOnDisk("ui/panel.ab"));
  const int before = ServedBesidesVersion();
  ASSERT_EQ(LoadOne("ui/window"), std::nullopt);
  EXPECT_EQ(ObjectText("ui/panel", "ui/panel.json"), PanelText(2));
  EXPECT_EQ(ServedBesidesVersion(), before + 1) << "only the changed bundle is fetched";

  // Current again: nothing.
  ASSERT_EQ(LoadConfig(false), std::nullopt);
  EXPECT_TRUE(VersionFetches(3));
  EXPECT_EQ(ServedBesidesVersion(), before + 1);

  // Next version without its diff: a warning, then the full catalogue, marks carried over.
  std::filesystem::remove(cdnRoot() / "vupdates/3/2.ab");
  Announce(3);
  ASSERT_EQ(LoadConfig(false), std::nullopt);
  EXPECT_TRUE(Logged(velmar::LogType::Warning, "downloaddiff error:"));
  EXPECT_EQ(Served("assetbundleconfiglist_3.ab"), 1);
  EXPECT_EQ(AssetCaching::GetVersion(), 3);
  for (const char* kept : {"ui/atlas.ab", "ui/panel.ab", "ui/window.ab"}) {
    EXPECT_TRUE(Downloaded(kept)) << kept;
    EXPECT_TRUE(MarkedOnDisk(kept)) << kept;
  }
  ASSERT_EQ(LoadOne("raw/data"), std::nullopt);
  const velmar::Ref<Asset> raw = ResLoader::LoadAsset("raw/data");
  ASSERT_TRUE(raw);
  EXPECT_EQ(std::string(raw->bytes().begin(), raw->bytes().end()), RawText(3));

  // A lower version on the CDN: read, but nothing applied.
  Announce(1);
  ASSERT_EQ(LoadConfig(false), std::nullopt);
  EXPECT_EQ(ResLoader::assetbundleVersion(), 1);
  EXPECT_EQ(AssetCaching::GetVersion(), 3);
  EXPECT_TRUE(ResLoader::Exist("ui/extra"));
  EXPECT_TRUE(ResLoader::assets.count("raw/data.ab")) << "no clean-up either";
}

TEST_P(CatalogueUpdateE2e, AnEmptyCacheFetchesTheFullCatalogueDirectly) {
  ASSERT_EQ(LoadConfig(true), "break");
  EXPECT_FALSE(ResLoader::assetbundlePathDictionary.has_value());
  Announce(2);
  std::vector<float> progress;
  ASSERT_EQ(LoadConfig(false, [&](float p) { progress.push_back(p); }), std::nullopt);
  EXPECT_EQ(Served("assetbundleconfiglist_2.ab"), 1);
  EXPECT_EQ(ServedBesidesVersion(), 1) << "no diff from nothing";
  EXPECT_EQ(AssetCaching::GetVersion(), 2);
  for (float p : progress) {
    EXPECT_GE(p, 0.0f);
    EXPECT_LE(p, 1.0f);
  }
  ASSERT_EQ(LoadOne("ui/window"), std::nullopt);
  EXPECT_EQ(ObjectText("ui/panel", "ui/panel.json"), PanelText(2));

  // The stored catalogue is what the next start reads.
  Restart();
  ASSERT_EQ(LoadConfig(true), std::nullopt);
  EXPECT_EQ(ResLoader::assetbundleVersion(), 2);
  EXPECT_TRUE(Info("ui/window.ab").downloaded);
}

INSTANTIATE_TEST_SUITE_P(Transports, CatalogueUpdateE2e, ::testing::Values(Transport::Http, Transport::Https),
                         TransportName);

}  // namespace
}  // namespace game::e2e
