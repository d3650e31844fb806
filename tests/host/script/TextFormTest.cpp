// The text forms scripts get from String(x) for the resource loader's objects:
// a request lists its bundle paths, each followed by a space; an asset is
// "path:" + its path.
#include <gtest/gtest.h>

#include "host/res/AssetCaching.h"
#include "host/res/ResLoader.h"
#include "tests/host/res/CatalogueBytes.h"
#include "tests/host/script/ScriptFixture.h"

namespace game::test {
namespace {

using testing::CatalogueBytes;

class TextFormTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    std::vector<uint8_t> bytes = CatalogueBytes::Catalogue({{"ui/a.ab", "h1", 10, 0, {}}, {"ui/b.ab", "h2", 10, 0, {}}});
    ResLoader::assetbundlePathDictionary = AssetCaching::ReadABConfigData(bytes, nullptr);
    ASSERT_TRUE(ResLoader::assetbundlePathDictionary.has_value());
  }
  void TearDown() override {
    ResLoader::ResetForTests();
    ScriptTest::TearDown();
  }
};

TEST_F(TextFormTest, RequestsAndAssetsHaveTheirTextForms) {
  Eval("var P = Game.AssetPriority, R = Game.ResLoader;");
  const struct {
    const char* expression;
    const char* text;
  } cases[] = {
      {"String(R.CreateAssetsRequest(P.Normal1, ['ui/A.prefab', 'ui/b']))", "ui/a.ab ui/b.ab "},
      {"'' + R.CreateAssetRequest(P.Normal1, 'ui/b')", "ui/b.ab "},
      {"R.CreateAssetRequest(P.Normal1, 'ui/b').ToString()", "ui/b.ab "},
      {"String(R.CreateDownloadRequest(P.High1, ['ui/a', 'ui/b'], true))", "ui/a.ab ui/b.ab "},
      {"String(R.CreateAssetRequest(P.Normal1, 'ui/a').mainAsset)", "path:ui/a.ab"},
      {"R.CreateAssetRequest(P.Normal1, 'ui/a').mainAsset.ToString()", "path:ui/a.ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.expression), c.text) << c.expression;
}

}  // namespace
}  // namespace game::test
