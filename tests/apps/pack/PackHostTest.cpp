// The host's own start-up and fetch code over a packed version: the built-in
// package manager seeds the cache from OUT/buildin, and every bundle downloads
// from OUT/cdn (file://) past the size and hash checks.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/res/AssetCaching.h"
#include "host/res/BuildinAssetManager.h"
#include "host/res/ResInfoMap.h"
#include "host/res/XferCaching.h"
#include "tests/host/res/ResFolders.h"
#include "tests/support/CdnBuilder.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

class PackHost : public testing::ResFolders {
 protected:
  void SetUp() override {
    ResFolders::SetUp();
    testkit::CdnBuilder b;
    b.PackJson(R"({"raw": ["raw"], "buildin": ["tsbytes/"]})")
        .File("tsbytes/root.js", "var r = 1;")
        .File("tsbytes/mod/a.js", "var a = 2;")
        .File("ui/view.json", R"({"v": 1})")
        .File("raw/t.bytes", "raw tile");
    (void)b.Build(1);
    b.File("ui/view.json", R"({"v": 2})");
    const testkit::PackResult r = b.Build(2);
    fs::copy(r.buildin, buildin(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy(r.cdn, dir_ / "cdn", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
};

TEST_F(PackHost, FirstStartSeedsTheCacheFromTheBuiltinFolder) {
  BuildinAssetManager::Load();
  ASSERT_TRUE(Frames([] { return BuildinAssetManager::isReady(); }));
  EXPECT_EQ(AssetCaching::GetVersion(), 2);
  Bytes bytes = Read(cache() / "assetbundleconfiglist.ab");
  std::optional<ResInfoMap> catalogue = AssetCaching::ReadABConfigData(bytes, nullptr);
  ASSERT_TRUE(catalogue);
  EXPECT_EQ(catalogue->size(), 7u);  // with the loader and the start-up templates the tool adds
  EXPECT_TRUE(catalogue->at("tsbytes/root.ab").isBuildin());
  EXPECT_TRUE(catalogue->at("tsbytes/mod.ab").isBuildin());
  EXPECT_FALSE(catalogue->at("ui/view.ab").isBuildin());
  EXPECT_FALSE(catalogue->at("raw/t.ab").isBuildin());
}

TEST_F(PackHost, EveryBundleDownloadsPastTheSizeAndHashChecks) {
  ServeCdn(testing::CdnKind::File);
  Bytes bytes = Read(cdnRoot() / "assetbundleconfiglist_2.ab");
  Bytes plain;
  ASSERT_EQ(AssetCaching::DecompressLZMA(bytes, plain), std::nullopt);
  std::optional<ResInfoMap> catalogue = AssetCaching::ReadABConfigData(plain, nullptr);
  ASSERT_TRUE(catalogue);
  for (const auto& info : *catalogue) {
    SCOPED_TRACE(std::string(info->url));
    auto x = XferCaching::Download(AssetPriority::Normal1, std::string(info->url), std::string(info->hashCode),
                                   info->size, info->raw ? AssetDecompressType::None : AssetDecompressType::Lzma);
    ASSERT_TRUE(Await(x));
    EXPECT_EQ(x->error(), std::nullopt);
    ASSERT_TRUE(AssetCaching::IsCached(info->url));
    if (fs::exists(buildin() / info->url)) {
      EXPECT_EQ(Read(cache() / info->url), Read(buildin() / info->url)) << "stored decoded, as the installer ships it";
    }
  }
  EXPECT_EQ(Read(cache() / "raw/t.ab"), testing::ToBytes("raw tile"));
}

}  // namespace
}  // namespace game
