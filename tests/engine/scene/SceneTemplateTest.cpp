#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleRequest.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/SceneTemplate.h"
#include "engine/assets/Template.h"
#include "engine/loop/AsyncOperation.h"
#include "engine/loop/Player.h"
#include "engine/platform/Application.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/scene/TemplateTestComponents.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace velmar {
namespace {

using test::TemplateJournal;

constexpr const char* kLevel = R"({"roots": [
  {"name": "hud", "components": [{"type": "TemplateJournal",
                                  "fields": {"label": "hud", "target": {"path": "world/hero"}}}]},
  {"name": "world", "children": [{"name": "hero", "layer": 8}]}
]})";

constexpr const char* kBoxTemplate = R"({"name": "box", "children": [{"name": "lid"}]})";

class SceneTemplateTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TemplateJournal::Lines().clear();
    SceneManager::RegisterBuilder("old", [](Scene&) { SceneObject::Create("old")->AddComponent<TemplateJournal>(); });
    SceneManager::LoadScene("old");
    Frames(1);
    TemplateJournal::Lines().clear();
  }
  void TearDown() override {
    AssetBundle::UnloadAllAssetBundles(true);
    Resources::UnloadAll();
    EngineTest::TearDown();
  }
  static std::vector<std::string> RootNames() {
    std::vector<std::string> names;
    for (const Ref<SceneObject>& r : SceneManager::GetActiveScene().rootObjects()) names.push_back(r->GetName());
    return names;
  }
  static Ref<AssetBundle> OpenBundle() {
    BundleWriter w;
    EXPECT_TRUE(w.AddText("assets/assetsources/ui/box.json", "Template", kBoxTemplate));
    EXPECT_TRUE(w.AddText("assets/assetsources/scenes/level.json", "Scene", kLevel));
    std::string error;
    Ref<AssetBundle> b = AssetBundle::LoadFromMemory(w.Finish(), &error);
    EXPECT_TRUE(b.Get()) << error;
    return b;
  }
  // The loaded level: its roots, the journal's target resolved across roots.
  void ExpectLevelLoaded() {
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "level");
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"hud", "world"}));
    SceneObject* hero = SceneObject::Find("/world/hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->layer(), 8);
    // The old scene went at the end of the frame, then the level woke with its fields set.
    EXPECT_EQ(TemplateJournal::Lines(),
              (std::vector<std::string>{"OnDestroy ", "Awake hud target=hero peer=null", "OnEnable hud"}));
  }
};

TEST_F(SceneTemplateTest, TemplatesLoadFromABundleAndInstantiate) {
  Ref<AssetBundle> b = OpenBundle();
  Ref<Template> t = b->LoadAsset<Template>("assets/assetsources/ui/box.json");
  ASSERT_TRUE(t.Get());
  EXPECT_EQ(t->GetName(), "box");
  Ref<SceneObject> o = Instantiate(*t);
  ASSERT_TRUE(o.Get());
  EXPECT_EQ(o->transform()->Find("lid")->sceneObject()->GetName(), "lid");
  // The scene is a Scene object, not a template.
  EXPECT_FALSE(b->LoadAsset<Template>("assets/assetsources/scenes/level.json").Get());
  EXPECT_TRUE(b->isStreamedSceneAssetBundle());
}

TEST_F(SceneTemplateTest, TemplatesDecodeOnTheIoWorker) {
  Ref<AssetBundle> b = OpenBundle();
  Ref<AssetBundleRequest> r = b->LoadAssetAsync("assets/assetsources/ui/box.json", Template::StaticType());
  // Bounded, so that a broken worker fails the test instead of hanging it.
  for (int i = 0; i < 20000 && !r->isDone(); ++i) {
    AsyncOperation::PumpCompletions();
    if (!r->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(r->isDone());
  ASSERT_TRUE(r->asset().Get());
  EXPECT_TRUE(Instantiate(static_cast<const Template&>(*r->asset())).Get());
}

TEST_F(SceneTemplateTest, LoadSceneBuildsASceneShippedInAnOpenBundleAtTheEndOfTheFrame) {
  Ref<AssetBundle> b = OpenBundle();
  ASSERT_TRUE(SceneManager::LoadScene("level"));
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"old"}));  // nothing happens before the frame ends
  Frames(1);
  ExpectLevelLoaded();
  // Once the bundle is unloaded its scenes are gone with it.
  b->Unload(false);
  EXPECT_FALSE(SceneManager::HasScene("level"));
}

TEST_F(SceneTemplateTest, LoadSceneBuildsASceneFromTheResourcesFolder) {
  testkit::TempDir dir;
  dir.Write("level.json", kLevel);
  Application::SetResourcesPath(dir.path().string());
  ASSERT_TRUE(SceneManager::LoadScene("level"));
  Frames(1);
  ExpectLevelLoaded();
}

TEST_F(SceneTemplateTest, ResourcesLoadGivesTheSameTemplateEachTime) {
  testkit::TempDir dir;
  dir.Write("ui/outputPanel.json", kBoxTemplate);
  Application::SetResourcesPath(dir.path().string());
  Ref<Template> t = Resources::Load("ui/outputPanel");
  ASSERT_TRUE(t.Get());
  EXPECT_EQ(t->GetName(), "outputPanel");
  EXPECT_EQ(Resources::Load("ui/outputPanel").Get(), t.Get());
  EXPECT_FALSE(Resources::Load("ui/missing").Get());
  EXPECT_TRUE(logs.empty());  // a missing resource is no error
}

TEST_F(SceneTemplateTest, ResourcesTakeThePackToolsExtensionsToo) {
  testkit::TempDir dir;
  dir.Write("ui/Box.prefab", kBoxTemplate);
  dir.Write("level.scene", kLevel);
  dir.Write("both.json", kBoxTemplate);
  dir.Write("both.prefab", "not a template");
  Application::SetResourcesPath(dir.path().string());
  EXPECT_TRUE(Resources::Load("ui/Box").Get());
  EXPECT_TRUE(Resources::Load("both").Get()) << "the .json of a name wins";
  ASSERT_TRUE(SceneManager::LoadScene("level"));
  Frames(1);
  ExpectLevelLoaded();
  EXPECT_TRUE(logs.empty());
}

TEST_F(SceneTemplateTest, NamesThatWouldLeaveTheResourcesFolderAreRefused) {
  testkit::TempDir dir;
  dir.Write("res/inside.json", kBoxTemplate);
  dir.Write("outside.json", kBoxTemplate);
  dir.Write("scene.json", kLevel);
  Application::SetResourcesPath((dir.path() / "res").string());
  ASSERT_TRUE(Resources::Load("inside").Get());
  for (const char* name : {"../outside", "/etc/passwd", "a\\b", "./inside", "a//b", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Resources::Load(name).Get());
    EXPECT_FALSE(SceneManager::HasScene(name));
  }
  EXPECT_FALSE(SceneManager::LoadScene("../scene"));
}

TEST_F(SceneTemplateTest, AMalformedSceneLeavesTheNewSceneEmptyAndSaysWhy) {
  testkit::TempDir dir;
  dir.Write("broken.json", R"({"roots": [{"name": "fine", "components": [{"type": "TemplateJournal"}]},
                                         {"name": "bad", "components": [{"type": "Missing"}]}]})");
  dir.Write("notjson.json", "{\"roots\": [");
  Application::SetResourcesPath(dir.path().string());
  ASSERT_TRUE(SceneManager::LoadScene("broken"));
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "broken");
  EXPECT_TRUE(RootNames().empty());
  EXPECT_TRUE(Logged(LogType::Error, "scene 'broken': bad: component 0: unknown component type 'Missing'"));
  EXPECT_EQ(TemplateJournal::Lines(), (std::vector<std::string>{"OnDestroy "}));  // only the old scene's

  EXPECT_FALSE(SceneManager::LoadScene("notjson"));
  EXPECT_TRUE(Logged(LogType::Error, "not valid JSON"));
}

TEST_F(SceneTemplateTest, TemplateAndSceneDocumentsAreNotMistakenForEachOther) {
  std::string error;
  EXPECT_FALSE(Template::Parse(std::string_view(kLevel), &error).Get());
  EXPECT_NE(error.find("scene document"), std::string::npos) << error;
  EXPECT_FALSE(SceneTemplate::Parse(std::string_view(kBoxTemplate), &error).Get());
  EXPECT_NE(error.find("not a scene"), std::string::npos) << error;
}

}  // namespace
}  // namespace velmar
