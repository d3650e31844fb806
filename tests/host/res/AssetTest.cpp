// Assets and memory: timed collection on the virtual clock, scene objects tied
// to an asset, release of a bundle others depend on, and the full clean-up.
#include "host/res/Asset.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "host/res/ResLoader.h"
#include "tests/host/res/LoaderFixture.h"

namespace game {
namespace {

using testing::Place;
using velmar::Ref;

class AssetTest : public testing::LoaderFixture {
 protected:
  /// Loads `path` (and its dependencies) through a request and returns its asset.
  Ref<Asset> Loaded(const std::string& path) {
    auto done = Begin(ResLoader::CreateAssetRequest(AssetPriority::Normal1, path));
    EXPECT_TRUE(Frames([&] { return done->has_value(); }));
    EXPECT_EQ(done->value_or("never called"), std::nullopt);
    return ResLoader::LoadAsset(path);
  }
  /// Runs frames for `seconds` of the virtual clock.
  static void Wait(double seconds) { velmar::Player::RunFor(seconds, 0.5); }
};

TEST_F(AssetTest, CollectWaitsThirtySecondsOfIdleTimeAndLoadAssetRestartsTheWait) {
  UseCatalogue({{"a.ab"}});
  Ref<Asset> a = Loaded("a");
  ASSERT_TRUE(a->loaded());
  EXPECT_FALSE(a->Collect(30)) << "the first idle check starts the timer";
  EXPECT_NE(a->CollectTime(), -1);
  Wait(20);
  (void)ResLoader::LoadAsset("A.prefab");
  EXPECT_EQ(a->CollectTime(), -1);
  EXPECT_FALSE(a->Collect(30));
  Wait(20);
  EXPECT_FALSE(a->Collect(30));
  Wait(11);
  EXPECT_TRUE(a->Collect(30));
  a->autoCollect = false;
  EXPECT_FALSE(a->Collect(30));
}

TEST_F(AssetTest, ADestroyedSceneObjectIsPrunedAndALiveOneKeepsTheAsset) {
  UseCatalogue({{"a.ab"}});
  Ref<Asset> a = Loaded("a");
  Ref<velmar::SceneObject> gone = velmar::SceneObject::Create("gone");
  Ref<velmar::SceneObject> live = velmar::SceneObject::Create("live");
  a->AddLinkObject(gone.Get());
  a->AddLinkObject(live.Get());
  velmar::SceneObject::DestroyImmediate(gone.Get());
  EXPECT_FALSE(a->Collect(0));
  ASSERT_EQ(a->refList.size(), 1u);
  EXPECT_EQ(a->GetLinkedSceneObject("live"), live.Get());
  EXPECT_EQ(a->GetLinkedSceneObject("other"), nullptr);
  EXPECT_TRUE(Logged(velmar::LogType::Warning, "无法获得该名字的mold"));
}

TEST_F(AssetTest, ClearMemoryFreesADependencyOnlyAfterWhatDependsOnItIsGone) {
  UseCatalogue({{"a.ab"}, {"b.ab", Place::Cache, {"a.ab"}}});
  Ref<Asset> b = Loaded("b");
  Ref<Asset> a = ResLoader::LoadAsset("a");
  ASSERT_TRUE(a->loaded());
  ResLoader::ClearMemory(10, false);
  Wait(11);
  ResLoader::ClearMemory(10, true);
  EXPECT_FALSE(ResLoader::assets.contains("b.ab")) << "idle long enough";
  EXPECT_TRUE(ResLoader::assets.contains("a.ab")) << "its own idle time starts only now";
  Wait(11);
  ResLoader::ClearMemory(10, true);
  EXPECT_TRUE(ResLoader::assets.empty());
  EXPECT_FALSE(a->loaded());
}

TEST_F(AssetTest, ReleasingABundleOthersDependOnWarnsAndUnloadsIt) {
  UseCatalogue({{"a.ab"}, {"b.ab", Place::Cache, {"a.ab"}}});
  Ref<Asset> b = Loaded("b");
  Ref<Asset> a = ResLoader::LoadAsset("a");
  EXPECT_TRUE(ResLoader::ReleaseAsset(std::optional<std::string>("a")));
  EXPECT_FALSE(a->loaded());
  EXPECT_TRUE(b->linkedAssetBundleList.empty()) << "links stay symmetric";
  EXPECT_TRUE(Logged(velmar::LogType::Warning,
                     "销毁了一个被其他资源引用的对象，这可能会导致异常，请检查。 path:a.ab\nasset:b.ab"));
  EXPECT_FALSE(ResLoader::ReleaseAsset(std::optional<std::string>("a")));
  EXPECT_TRUE(Logged(velmar::LogType::Error, "无法释放资源：a.ab 该资源不存在"));
}

// At the program's end every asset is unloaded; what depends on a bundle goes first, so a bundle shared by
// many (an atlas under every window) never warns that others still use it, whatever order the loader keeps.
TEST_F(AssetTest, ReleaseAllUnloadsDependentsBeforeWhatTheyDependOn) {
  std::vector<testing::TestBundle> bundles{{"atlas.ab"}, {"font.ab", Place::Cache, {"atlas.ab"}}};
  for (int k = 0; k < 12; ++k) bundles.push_back({"ui/w" + std::to_string(k) + ".ab", Place::Cache, {"font.ab"}});
  UseCatalogue(bundles);
  std::vector<Ref<Asset>> held;
  for (int k = 0; k < 12; ++k) held.push_back(Loaded("ui/w" + std::to_string(k)));
  Ref<Asset> atlas = ResLoader::LoadAsset("atlas");
  ASSERT_TRUE(atlas && atlas->loaded());
  ResLoader::ReleaseAll();
  EXPECT_FALSE(atlas->loaded());
  for (auto& a : held) EXPECT_FALSE(a->loaded());
  EXPECT_FALSE(Logged(velmar::LogType::Warning, "销毁了一个被其他资源引用的对象"));
}

TEST_F(AssetTest, TheFullCleanUpKeepsPinnedAssetsAndTheirDependencies) {
  UseCatalogue({{"dep.ab"},
                {"pinned.ab", Place::Cache, {"dep.ab"}},
                {"other.ab"},
                {"user.ab", Place::Cache, {"other.ab"}},
                {"late1.ab"},
                {"late2.ab"}});
  Ref<Asset> pinned = Loaded("pinned");
  pinned->isUnloadAble = false;
  Ref<Asset> user = Loaded("user");
  Ref<Asset> other = ResLoader::LoadAsset("other");
  // Requests running and waiting in a lane are cancelled without their callbacks.
  bool called = false;
  for (const char* p : {"late1", "late2"})
    ResLoader::BeginAssetRequest(ResLoader::CreateAssetRequest(AssetPriority::Low1, p),
                                 [&](AssetRequest&) { called = true; });
  ASSERT_EQ(ResLoader::loadQueueList[0].size(), 1u);

  ResLoader::ClearAll(false, true);
  EXPECT_TRUE(ResLoader::isCleaning());
  ASSERT_TRUE(Frames([] { return !ResLoader::isCleaning(); }));
  EXPECT_FALSE(called);
  EXPECT_TRUE(pinned->loaded());
  EXPECT_TRUE(ResLoader::LoadAsset("dep")->loaded());
  EXPECT_FALSE(user->loaded());
  EXPECT_FALSE(other->loaded());
  std::vector<std::string> left;
  for (const auto& [k, v] : ResLoader::assets) left.push_back(k);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"dep.ab", "pinned.ab"}));
  EXPECT_TRUE(ResLoader::assetbundlePathDictionary.has_value()) << "the catalogue stays unless asked";
  ResLoader::ClearAll(true, false);
  EXPECT_FALSE(ResLoader::assetbundlePathDictionary.has_value());
}

TEST_F(AssetTest, LoadFindsNamedObjectsOfTheBundle) {
  UseCatalogue({{"a.ab"}});
  Ref<Asset> a = Loaded("a");
  EXPECT_NE(a->Load("A.AB"), nullptr);
  EXPECT_EQ(a->Load("missing"), nullptr);
  EXPECT_TRUE(Logged(velmar::LogType::Warning, "path:missing 403"));
  EXPECT_EQ(a->ToString(), "path:a.ab");
  Ref<velmar::SceneObject> made = a->Instantiate(nullptr, false);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetName(), a->source()->GetName());
  EXPECT_EQ(a->refList.size(), 1u);
  a->DestroyLinkedSceneObject();
  EXPECT_TRUE(a->refList.empty());
}

TEST_F(AssetTest, ATemplateBundleGivesItsTreeAsSceneObjectAndInstancesNamedLikeItsRoot) {
  UseCatalogue({{"ui/demopanel.ab"}});
  velmar::BundleWriter w;
  ASSERT_TRUE(w.AddText(std::string(Asset::kObjectPrefix) + "ui/demopanel", "Template", R"({
    "name": "DemoPanel", "transform": {"kind": "RectFrame"},
    "children": [{"name": "title", "transform": {"kind": "RectFrame"}, "components": [{"type": "Image"}]}]
  })"));
  Write(cache() / "ui/demopanel.ab", w.Finish());
  Ref<Asset> a = Loaded("ui/DemoPanel.prefab");
  ASSERT_TRUE(a.Get() && a->loaded());
  velmar::SceneObject* mold = a->sceneObject();
  ASSERT_NE(mold, nullptr) << "a template is a scene object";
  EXPECT_EQ(mold->GetName(), "DemoPanel");
  EXPECT_EQ(mold->scene(), nullptr) << "it lives outside every scene";
  ASSERT_EQ(mold->transform()->childCount(), 1);
  EXPECT_NE(mold->transform()->GetChild(0)->sceneObject()->GetComponent<velmar::Image>(), nullptr);

  Ref<velmar::SceneObject> made = a->Instantiate(nullptr, false);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made.Get(), mold);
  EXPECT_EQ(made->GetName(), "DemoPanel") << "not the bundle entry's stem";
  EXPECT_NE(made->scene(), nullptr);
  EXPECT_EQ(made->transform()->GetChild(0)->sceneObject()->GetName(), "title");
  EXPECT_EQ(a->refList.size(), 1u);

  // Unloading the bundle with its objects takes the tree with it.
  Ref<velmar::SceneObject> keep(mold);
  ResLoader::ClearAll(false, true);
  ASSERT_TRUE(Frames([] { return !ResLoader::isCleaning(); }));
  EXPECT_TRUE(keep->IsDestroyed());
  EXPECT_FALSE(made->IsDestroyed()) << "instances are not the asset's to destroy here";
}

}  // namespace
}  // namespace game
