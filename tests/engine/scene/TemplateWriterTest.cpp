#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/SceneTemplate.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/scene/AssetReferences.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateWriter.h"
#include "engine/scene/Transform.h"
#include "tests/engine/scene/TemplateTestComponents.h"
#include "tests/support/EngineFixture.h"

namespace velmar {
namespace {

using nlohmann::json;
using test::FieldKindsProbe;
using test::TemplateJournal;

class TemplateWriterTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    asset_ = MakeRef<TextAsset>(std::string_view("a"));
    AssetReferences::SetNamer([this](const VelmarObject& o) -> std::optional<AssetKey> {
      if (&o == asset_.Get()) return AssetKey{"ui/a.ab", "a.txt"};
      return std::nullopt;
    });
    AssetReferences::SetResolver([this](const AssetKey& key, const Type&, std::string&) -> Ref<VelmarObject> {
      return key == AssetKey{"ui/a.ab", "a.txt"} ? Ref<VelmarObject>(asset_) : nullptr;
    });
  }
  void TearDown() override {
    AssetReferences::Reset();
    EngineTest::TearDown();
  }
  static SceneObject* Child(const Ref<SceneObject>& parent, const std::string& name) {
    Ref<SceneObject> o = SceneObject::Create(name);
    o->transform()->SetParent(parent->transform(), false);
    return o.Get();
  }
  Ref<TextAsset> asset_;
};

TEST_F(TemplateWriterTest, AWrittenTreeInstantiatesIntoOneThatWritesTheSame) {
  Ref<SceneObject> outside = SceneObject::Create("outside");
  Ref<SceneObject> root = SceneObject::Create("panel");
  root->SetLayer(5);
  SceneObject* first = Child(root, "btn");
  SceneObject* second = Child(root, "btn");  // same name: only an id tells it apart
  SceneObject* label = Child(root, "label");
  second->SetActive(false);
  second->transform()->SetLocalPosition({1, 2, 3});
  label->AddComponent<TemplateJournal>()->label = "text";
  auto* probe = root->AddComponent<FieldKindsProbe>();
  probe->obj = Ref<SceneObject>(second);
  probe->journal = Ref<TemplateJournal>(label->GetComponent<TemplateJournal>());
  probe->objs = {root, Ref<SceneObject>(first)};
  probe->text = asset_;
  probe->any = outside;
  probe->c = {1, 0.5f, 0.25f, 1};
  probe->side = test::Side::Top;

  std::vector<std::string> warnings;
  const json doc = TemplateWriter::WriteTemplate(*root, &warnings);
  ASSERT_EQ(warnings.size(), 1u);  // the reference to an object outside the tree
  EXPECT_NE(warnings[0].find("outside"), std::string::npos);
  const json& fields = doc["components"][0]["fields"];
  EXPECT_EQ(fields["journal"], json::parse(R"({"path": "label", "component": "TemplateJournal"})"));
  EXPECT_EQ(fields["objs"], json::parse(R"([{"path": ""}, {"path": "btn"}])"));
  EXPECT_EQ(fields["text"], json::parse(R"({"bundle": "ui/a.ab", "asset": "a.txt"})"));
  EXPECT_EQ(fields["any"], nullptr);
  EXPECT_EQ(fields["obj"], json({{"id", doc["children"][1]["id"]}}));

  std::string error;
  Ref<Template> t = Template::Parse(doc.dump(), &error);
  ASSERT_TRUE(t.Get()) << error;
  Ref<SceneObject> copy = Instantiate(*t);
  ASSERT_TRUE(copy.Get());
  auto* copied = copy->GetComponent<FieldKindsProbe>();
  EXPECT_EQ(copied->obj.Get(), copy->transform()->GetChild(1)->sceneObject());
  EXPECT_FALSE(copied->obj->activeSelf());
  EXPECT_EQ(copied->text.Get(), asset_.Get());
  copy->SetName("panel");
  EXPECT_EQ(TemplateWriter::WriteTemplate(*copy), doc);
}

TEST_F(TemplateWriterTest, ScenesRoundTripWithReferencesAcrossRoots) {
  Ref<SceneObject> hud = SceneObject::Create("hud");
  Ref<SceneObject> world = SceneObject::Create("world");
  SceneObject* hero = Child(world, "hero");
  auto* j = hud->AddComponent<TemplateJournal>();
  j->target = Ref<SceneObject>(hero);
  const std::vector<Ref<SceneObject>> roots = {hud, world};
  const json doc = TemplateWriter::WriteScene(roots);
  EXPECT_EQ(doc["roots"][0]["components"][0]["fields"]["target"], json::parse(R"({"path": "world/hero"})"));

  Ref<SceneTemplate> scene = SceneTemplate::Parse(doc.dump());
  ASSERT_TRUE(scene.Get());
  Scene into("copy", 99);
  ASSERT_TRUE(InstantiateScene(*scene, into));
  ASSERT_EQ(into.rootCount(), 2);
  EXPECT_EQ(into.rootObjects()[0]->GetComponent<TemplateJournal>()->target.Get(),
            into.rootObjects()[1]->transform()->GetChild(0)->sceneObject());
  EXPECT_EQ(TemplateWriter::WriteScene(into.rootObjects()), doc);
  for (const Ref<SceneObject>& r : std::vector<Ref<SceneObject>>(into.rootObjects()))
    SceneObject::DestroyImmediate(r.Get());
}

}  // namespace
}  // namespace velmar
