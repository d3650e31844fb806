// Catalogue loads and updates: the local load, and every way a CDN version can
// relate to the local one (same, newer with and without a diff, no local
// catalogue, lower), with download marks carried over, and the failure texts.
#include <gtest/gtest.h>

#include "host/res/ResLoader.h"
#include "tests/host/res/LoaderFixture.h"

namespace game {
namespace {

using testing::CatalogueBytes;
using testing::EntrySpec;
using testkit::Fault;

const EntrySpec kSame{"same.ab", "h1", 10, 0, {}};
const EntrySpec kChanged{"changed.ab", "h2", 10, 0, {}};
const EntrySpec kChangedNew{"changed.ab", "h2new", 10, 0, {}};
const EntrySpec kAdded{"added.ab", "h3", 10, 0, {}};

class ResLoaderConfig : public testing::LoaderFixture {
 public:
  using ResFolders::cache;
  using ResFolders::cdnRoot;
  using ResFolders::Write;

 protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    ServeCdn(testing::CdnKind::Http);
  }

  /// The cache holds version 5 with both of its bundles downloaded.
  void LocalVersion5() {
    EntrySpec same = kSame, changed = kChanged;
    same.tag = changed.tag = ResInfo::kTagDownloaded;
    Write(cache() / "assetbundleconfiglist.ab", CatalogueBytes::Catalogue({same, changed}));
    AssetCaching::SetVersion(5);
    ASSERT_EQ(Load(true), std::nullopt);
    ASSERT_EQ(ResLoader::assetbundleVersion(), 5);
  }

 public:
  void CdnVersion(const std::string& v) { Write(cdnRoot() / "version.txt", testing::ToBytes(v)); }
  void CdnDiff() {
    Write(cdnRoot() / "vupdates/7/5.ab", testing::Packed(CatalogueBytes::Diff({kAdded}, {kChangedNew}, {})));
  }
  void CdnFull() {
    Write(cdnRoot() / "assetbundleconfiglist_7.ab",
          testing::Packed(CatalogueBytes::Catalogue({kSame, kChangedNew, kAdded})));
  }

 protected:
  /// Runs LoadConfig to its callback and returns the callback's error.
  std::optional<std::string> Load(bool onlyLocal) {
    std::optional<std::optional<std::string>> result;
    int calls = 0;
    ResLoader::LoadConfig(
        onlyLocal,
        [&](const std::optional<std::string>& e) {
          result = e;
          ++calls;
        },
        nullptr);
    EXPECT_TRUE(Frames([&] { return result.has_value(); }));
    Run(3);
    EXPECT_EQ(calls, 1) << "the callback runs exactly once";
    return result.value_or("never called");
  }

  int Requests(const std::string& path) { return server_->RequestCount("/assets/android/" + path); }
  static bool Downloaded(const std::string& path) { return Info(path).downloaded; }
};

TEST_F(ResLoaderConfig, TheSameVersionOnTheCdnChangesNothing) {
  LocalVersion5();
  CdnVersion("5");
  const ResInfo* before = &Info("same.ab");
  EXPECT_EQ(Load(false), std::nullopt);
  EXPECT_TRUE(ResLoader::isRemote);
  EXPECT_EQ(&Info("same.ab"), before) << "the catalogue is not replaced";
  EXPECT_EQ(Requests("version.txt"), 1);
  EXPECT_EQ(server_->RequestLog().size(), 1u);
}

TEST_F(ResLoaderConfig, ANewerVersionIsAppliedFromTheDiffWhenThereIsOne) {
  LocalVersion5();
  CdnVersion("7");
  CdnDiff();
  CdnFull();
  EXPECT_EQ(Load(false), std::nullopt);
  EXPECT_EQ(Requests("vupdates/7/5.ab"), 1);
  EXPECT_EQ(Requests("assetbundleconfiglist_7.ab"), 0);
  EXPECT_EQ(AssetCaching::GetVersion(), 7);
  EXPECT_EQ(ResLoader::assetbundleVersion(), 7);
  EXPECT_TRUE(Downloaded("same.ab")) << "an unchanged bundle keeps its mark";
  EXPECT_FALSE(Downloaded("changed.ab"));
  EXPECT_EQ(Info("changed.ab").hashCode, "h2new");
  EXPECT_TRUE(ResLoader::Exist("added"));
  EXPECT_EQ(MarkOnDisk("same.ab"), ResInfo::kTagDownloaded) << "and the stored file too";
}

TEST_F(ResLoaderConfig, WithoutADiffTheFullCatalogueIsFetchedAndMarksCarryOver) {
  LocalVersion5();
  CdnVersion("7");
  CdnFull();
  EXPECT_EQ(Load(false), std::nullopt);
  EXPECT_TRUE(Logged(velmar::LogType::Warning, "downloaddiff error:HTTP/1.1 404"));
  EXPECT_EQ(Requests("assetbundleconfiglist_7.ab"), 1);
  EXPECT_EQ(AssetCaching::GetVersion(), 7);
  EXPECT_TRUE(Downloaded("same.ab"));
  EXPECT_FALSE(Downloaded("changed.ab"));
  EXPECT_EQ(MarkOnDisk("same.ab"), ResInfo::kTagDownloaded);
  EXPECT_EQ(MarkOnDisk("changed.ab"), 0);
}

TEST_F(ResLoaderConfig, AMarkWrittenAfterAFullCatalogueUpdateIsInTheNewFile) {
  LocalVersion5();
  CdnVersion("7");
  CdnFull();
  // A download that finishes while the catalogue is fetched marks the old file,
  // which leaves the mark handle open on it.
  const int32_t oldPos = Info("same.ab").tagPos;
  int progressCalls = 0;
  std::optional<std::optional<std::string>> result;
  ResLoader::LoadConfig(
      false, [&](const std::optional<std::string>& e) { result = e; },
      [&](float) {
        if (progressCalls++ == 0) AssetCaching::SetFileDownloaded(oldPos, ResInfo::kTagDownloaded);
      });
  ASSERT_TRUE(Frames([&] { return result.has_value(); }));
  ASSERT_EQ(*result, std::nullopt);
  ASSERT_GT(progressCalls, 0);
  ASSERT_EQ(ResLoader::assetbundleVersion(), 7);
  ASSERT_EQ(MarkOnDisk("changed.ab"), 0);
  // The download of the changed bundle ends after the update: its mark goes into the new file.
  ResInfo& changed = Info("changed.ab");
  changed.Update(true);
  AssetCaching::SetFileDownloaded(changed.tagPos, changed.GetNewTag());
  EXPECT_EQ(MarkOnDisk("changed.ab"), ResInfo::kTagDownloaded);
  // And a reload of the stored catalogue keeps it.
  ASSERT_EQ(Load(true), std::nullopt);
  EXPECT_TRUE(Downloaded("changed.ab"));
}

TEST_F(ResLoaderConfig, WithoutALocalCatalogueTheFullOneIsFetchedDirectly) {
  CdnVersion("7");
  CdnDiff();
  CdnFull();
  EXPECT_EQ(Load(false), std::nullopt);
  EXPECT_EQ(server_->RequestCount("/assets/android/vupdates/7/-1.ab"), 0);
  EXPECT_EQ(Requests("assetbundleconfiglist_7.ab"), 1);
  EXPECT_EQ(ResLoader::assetbundlePathDictionary->size(), 3u);
}

TEST_F(ResLoaderConfig, ALowerCdnVersionIsOnlyRead) {
  LocalVersion5();
  CdnVersion("3");
  EXPECT_EQ(Load(false), std::nullopt);
  EXPECT_EQ(ResLoader::assetbundleVersion(), 3);
  EXPECT_EQ(AssetCaching::GetVersion(), 5);
  EXPECT_TRUE(ResLoader::Exist("same"));
}

TEST_F(ResLoaderConfig, FailuresCallBackWithTheirTextAndLeaveNoCatalogue) {
  struct Case {
    const char* name;
    std::function<void(ResLoaderConfig&)> arrange;
    bool onlyLocal;
    std::string errorStart;
  };
  const Case cases[] = {
      {"no cache catalogue", [](ResLoaderConfig&) {}, true, "break"},
      {"damaged cache catalogue",
       [](ResLoaderConfig& t) { t.Write(t.cache() / "assetbundleconfiglist.ab", testing::ToBytes("junk")); }, true,
       "本地配置文件被破坏或者不完整"},
      {"version file missing", [](ResLoaderConfig&) {}, false, "HTTP/1.1 404"},
      {"full catalogue missing", [](ResLoaderConfig& t) { t.CdnVersion("7"); }, false, "HTTP/1.1 404"},
      {"full catalogue damaged",
       [](ResLoaderConfig& t) {
         t.CdnVersion("7");
         t.Write(t.cdnRoot() / "assetbundleconfiglist_7.ab", testing::Packed(testing::ToBytes("junk")));
       },
       false, "网络下载的二进制数据无法被解析"},
      {"full catalogue not an LZMA stream",
       [](ResLoaderConfig& t) {
         t.CdnVersion("7");
         t.Write(t.cdnRoot() / "assetbundleconfiglist_7.ab", testing::ToBytes("junk"));
       },
       false, "网络下载的二进制数据无法被解析"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(cache());
    std::filesystem::remove_all(cdnRoot());
    std::filesystem::create_directories(cache());
    std::filesystem::create_directories(cdnRoot());
    ResLoader::ClearConfigStatus();
    c.arrange(*this);
    std::optional<std::string> error = Load(c.onlyLocal);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->starts_with(c.errorStart)) << *error;
    EXPECT_FALSE(ResLoader::assetbundlePathDictionary.has_value());
    EXPECT_EQ(ResLoader::assetbundleVersion(), -1);
  }
}

TEST_F(ResLoaderConfig, LoadTextFromFullUrlCallsBackWithTheBodyOrTheError) {
  CdnVersion("42");
  std::optional<std::pair<std::optional<std::string>, std::optional<std::string>>> ok, missing;
  ResLoader::LoadTextFromFullUrl(server_->Url("/assets/android/version.txt"),
                                 [&](const auto& e, const auto& t) { ok.emplace(e, t); });
  ResLoader::LoadTextFromFullUrl(server_->Url("/nothing"),
                                 [&](const auto& e, const auto& t) { missing.emplace(e, t); });
  ASSERT_TRUE(Frames([&] { return ok && missing; }));
  EXPECT_EQ(ok->first, std::nullopt);
  EXPECT_EQ(ok->second, "42");
  ASSERT_TRUE(missing->first.has_value());
  EXPECT_TRUE(missing->first->starts_with("HTTP/1.1 404"));
  EXPECT_EQ(missing->second, std::nullopt);
}

}  // namespace
}  // namespace game
