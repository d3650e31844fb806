#include "host/res/ResLoader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace game {
namespace {

// Loads a catalogue of the given keys for one test and resets the loader after it.
struct CatalogueFor {
  explicit CatalogueFor(const std::vector<std::string>& keys, const std::vector<std::string>& downloaded = {}) {
    Load(keys, downloaded);
  }
  CatalogueFor() = default;
  ~CatalogueFor() { ResLoader::ResetForTests(); }

  static void Load(const std::vector<std::string>& keys, const std::vector<std::string>& downloaded = {}) {
    ResInfoMap map;
    for (const auto& k : keys) {
      bool isDown = std::find(downloaded.begin(), downloaded.end(), k) != downloaded.end();
      map.insert_or_assign(ResInfo::Make(k, "h", 1, {}, 8, isDown ? 1 : 0));
    }
    ResLoader::assetbundlePathDictionary = std::move(map);
  }
};

TEST(ResLoader, GetNewPathExtCutsAtTheFirstDotAndLowerCases) {
  const struct {
    std::string_view path, key;
  } cases[] = {
      {"UI/Main.Tex.bak", "ui/main.ab"},
      {"ui/LoadingView", "ui/loadingview.ab"},
      {"ui/LoadingView.prefab", "ui/loadingview.ab"},
      {"a.b/c", "a.ab"},
      {"tsbytes/root.ab", "tsbytes/root.ab"},
      {"资源/Ab", "资源/ab.ab"},
      {"", ".ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResLoader::GetNewPathExt(c.path), c.key) << c.path;
}

TEST(ResLoader, QueriesWithoutACatalogueFindNothing) {
  CatalogueFor none;
  EXPECT_EQ(ResLoader::assetbundleVersion(), -1);
  EXPECT_FALSE(ResLoader::Exist("ui/a"));
  EXPECT_FALSE(ResLoader::IsDownloaded("ui/a"));
  EXPECT_EQ(ResLoader::GetResInfo("ui/a"), nullptr);
  EXPECT_EQ(ResLoader::GetAllAssetBundleNameList(), std::nullopt);
  const std::vector<std::string> prefixes = {"ui/"};
  EXPECT_EQ(ResLoader::GetAssetBundleNameList(&prefixes), std::nullopt);
}

TEST(ResLoader, ExistAndIsDownloadedLookUpTheNormalisedPath) {
  CatalogueFor catalogue({"ui/a.ab", "ui/b.ab"}, {"ui/b.ab"});
  EXPECT_TRUE(ResLoader::Exist("UI/A.prefab"));
  EXPECT_FALSE(ResLoader::Exist("ui/c"));
  EXPECT_FALSE(ResLoader::IsDownloaded("ui/a"));
  EXPECT_TRUE(ResLoader::IsDownloaded("ui/B.png"));
  EXPECT_EQ(ResLoader::GetResInfo("ui/b")->url, "ui/b.ab");
}

TEST(ResLoader, NameListsGroupKeysByTheirFirstMatchingPrefix) {
  CatalogueFor catalogue({"abc.ab", "a1.ab", "tsbytes/root.ab", "tsbytes/mod/x.ab", "ui/z.ab", "b.ab"});
  const std::vector<std::string> scripts = {"tsbytes/"};
  auto onlyScripts = ResLoader::GetAssetBundleNameList(&scripts);
  ASSERT_TRUE(onlyScripts);
  std::sort(onlyScripts->begin(), onlyScripts->end());
  EXPECT_EQ(*onlyScripts, (std::vector<std::string>{"tsbytes/mod/x.ab", "tsbytes/root.ab"}));

  const std::vector<std::string> prefixes = {"a", "ab", "Ui/", "ui/"};
  auto grouped = ResLoader::GetAssetBundleNameList(&prefixes);
  ASSERT_TRUE(grouped);
  ASSERT_EQ(grouped->size(), 3u);  // abc goes only to "a"; "Ui/" is case-sensitive
  std::vector<std::string> firstGroup(grouped->begin(), grouped->begin() + 2);
  std::sort(firstGroup.begin(), firstGroup.end());
  EXPECT_EQ(firstGroup, (std::vector<std::string>{"a1.ab", "abc.ab"}));
  EXPECT_EQ((*grouped)[2], "ui/z.ab");
  EXPECT_EQ(ResLoader::GetAssetBundleNameList(nullptr), std::nullopt);

  auto all = ResLoader::GetAllAssetBundleNameList();
  ASSERT_TRUE(all);
  EXPECT_EQ(all->size(), 6u);
}

TEST(ResLoader, ClearConfigStatusDropsTheCatalogueAndVersion) {
  CatalogueFor catalogue({"ui/a.ab"});
  ResLoader::SetAssetbundleVersion(12);
  ResLoader::ClearConfigStatus();
  EXPECT_FALSE(ResLoader::assetbundlePathDictionary.has_value());
  EXPECT_EQ(ResLoader::assetbundleVersion(), -1);
  EXPECT_FALSE(ResLoader::Exist("ui/a"));
}

}  // namespace
}  // namespace game
