#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/scene/AssetReferences.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/core/ExpectVector.h"
#include "tests/engine/scene/TemplateTestComponents.h"
#include "tests/support/EngineFixture.h"

namespace velmar {
namespace {

using test::FieldKindsProbe;
using test::TemplateJournal;

class InstantiateTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TemplateJournal::Lines().clear();
    TemplateJournal::Made().clear();
    AssetReferences::Reset();
  }
  void TearDown() override {
    AssetReferences::Reset();
    EngineTest::TearDown();
  }
  static Ref<Template> Parse(const std::string& json) {
    std::string error;
    Ref<Template> t = Template::Parse(json, &error);
    EXPECT_TRUE(t.Get()) << error;
    if (t.Get()) t->SetName("box");
    return t;
  }
  static size_t RootCount() { return SceneManager::GetActiveScene().rootObjects().size(); }
};

// A root with a journal whose target is a child; the child's journal points
// back at the root's; the probe holds references in and out of the tree.
Ref<SceneObject> MakeLiveTree(const Ref<SceneObject>& outside, const Ref<TextAsset>& asset) {
  Ref<SceneObject> root = SceneObject::Create("root");
  Ref<SceneObject> child = SceneObject::Create("child");
  child->transform()->SetParent(root->transform(), false);
  auto* rj = root->AddComponent<TemplateJournal>();
  rj->label = "r";
  rj->target = child;
  auto* cj = child->AddComponent<TemplateJournal>();
  cj->label = "c";
  cj->peer = Ref<TemplateJournal>(rj);
  auto* probe = child->AddComponent<FieldKindsProbe>();
  probe->obj = outside;
  probe->text = asset;
  probe->objs = {root, child, outside};
  probe->journal = Ref<TemplateJournal>(cj);
  probe->pairs = {{"p", {1, 2, 3}}};
  child->SetLayer(5);
  child->SetTag("Player");
  child->transform()->SetLocalPosition({1, 2, 3});
  return root;
}

TEST_F(InstantiateTest, DeepCopyPointsInsideTheCopyAndKeepsOutsideReferences) {
  Ref<SceneObject> outside = SceneObject::Create("outside");
  Ref<TextAsset> asset = MakeRef<TextAsset>(std::string_view("bytes"));
  Ref<SceneObject> root = MakeLiveTree(outside, asset);
  TemplateJournal::Lines().clear();

  Ref<SceneObject> copy = Instantiate(*root);
  ASSERT_TRUE(copy.Get());
  EXPECT_EQ(copy->GetName(), "root(Clone)");
  ASSERT_EQ(copy->transform()->childCount(), 1);
  SceneObject* child = copy->transform()->GetChild(0)->sceneObject();
  SceneObject* original = root->transform()->GetChild(0)->sceneObject();
  EXPECT_NE(child, original);
  EXPECT_EQ(child->GetName(), "child");
  EXPECT_EQ(child->layer(), 5);
  EXPECT_EQ(child->tag(), "Player");
  ExpectNear(child->transform()->localPosition(), {1, 2, 3});

  auto* rj = copy->GetComponent<TemplateJournal>();
  auto* cj = child->GetComponent<TemplateJournal>();
  auto* probe = child->GetComponent<FieldKindsProbe>();
  ASSERT_TRUE(rj && cj && probe);
  EXPECT_EQ(rj->target.Get(), child);
  EXPECT_EQ(cj->peer.Get(), rj);
  EXPECT_EQ(probe->journal.Get(), cj);
  EXPECT_EQ(probe->obj.Get(), outside.Get());
  EXPECT_EQ(probe->text.Get(), asset.Get());
  ASSERT_EQ(probe->objs.size(), 3u);
  EXPECT_EQ(probe->objs[0].Get(), copy.Get());
  EXPECT_EQ(probe->objs[1].Get(), child);
  EXPECT_EQ(probe->objs[2].Get(), outside.Get());

  // Independent: changing the copy leaves the original as it was.
  probe->pairs[0].Name = "changed";
  rj->label = "copy";
  EXPECT_EQ(original->GetComponent<FieldKindsProbe>()->pairs[0].Name, "p");
  EXPECT_EQ(root->GetComponent<TemplateJournal>()->label, "r");
  SceneObject::DestroyImmediate(root.Get());
  EXPECT_TRUE(copy->GetComponent<TemplateJournal>()->target == Ref<SceneObject>(child));
}

TEST_F(InstantiateTest, AwakeSeesItsFieldsAndRunsParentFirstOnceTheTreeIsInTheScene) {
  Ref<Template> t = Parse(R"({
    "name": "box", "id": "top",
    "components": [{"type": "TemplateJournal", "fields": {"label": "box", "target": {"path": "inner"}}}],
    "children": [{"name": "inner",
                  "components": [{"type": "TemplateJournal",
                                  "fields": {"label": "inner", "peer": {"id": "top", "component": "TemplateJournal"}}}]}]
  })");
  ASSERT_TRUE(t.Get());
  Ref<SceneObject> o = Instantiate(*t);
  ASSERT_TRUE(o.Get());
  EXPECT_EQ(o->GetName(), "box(Clone)");
  EXPECT_EQ(o->scene(), &SceneManager::GetActiveScene());
  EXPECT_EQ(TemplateJournal::Lines(), (std::vector<std::string>{"Awake box target=inner peer=null", "OnEnable box",
                                                                "Awake inner target=null peer=box", "OnEnable inner"}));
}

TEST_F(InstantiateTest, ATemplatesMoldIsATreeOutsideEverySceneThatNeverWakesAndCopiesLikeALiveOne) {
  Ref<Template> t = Parse(R"({
    "name": "Box", "id": "top",
    "components": [{"type": "TemplateJournal", "fields": {"label": "box", "target": {"path": "inner"}}}],
    "children": [{"name": "inner", "transform": {"localPosition": [1, 2, 3]},
                  "components": [{"type": "TemplateJournal", "fields": {"label": "inner"}}]}]
  })");
  ASSERT_TRUE(t.Get());
  const size_t roots = RootCount();
  SceneObject* mold = TemplateMold(*t);
  ASSERT_TRUE(mold);
  EXPECT_EQ(TemplateMold(*t), mold) << "built once";
  EXPECT_EQ(mold->GetName(), "Box") << "the template's root name";
  EXPECT_EQ(mold->scene(), nullptr);
  EXPECT_FALSE(mold->activeInHierarchy());
  EXPECT_EQ(RootCount(), roots);
  EXPECT_EQ(TemplateJournal::Lines(), std::vector<std::string>{}) << "a mold's behaviours never wake";
  ASSERT_EQ(mold->transform()->childCount(), 1);
  SceneObject* inner = mold->transform()->GetChild(0)->sceneObject();
  ExpectNear(inner->transform()->localPosition(), {1, 2, 3});
  EXPECT_EQ(mold->GetComponent<TemplateJournal>()->target.Get(), inner);

  Ref<SceneObject> copy = Instantiate(*mold);
  ASSERT_TRUE(copy.Get());
  EXPECT_EQ(copy->scene(), &SceneManager::GetActiveScene());
  SceneObject* copiedInner = copy->transform()->GetChild(0)->sceneObject();
  EXPECT_EQ(copy->GetComponent<TemplateJournal>()->target.Get(), copiedInner) << "points into the copy";
  EXPECT_EQ(TemplateJournal::Lines(), (std::vector<std::string>{"Awake box target=inner peer=null", "OnEnable box",
                                                                "Awake inner target=null peer=null", "OnEnable inner"}));

  // The mold goes with its template; the copy stays.
  Ref<SceneObject> keep(mold);
  SceneObject::DestroyImmediate(t.Get());
  EXPECT_TRUE(keep->IsDestroyed());
  EXPECT_EQ(TemplateMold(*t), nullptr);
  EXPECT_FALSE(copy->IsDestroyed());
}

TEST_F(InstantiateTest, AMalformedTemplateHasNoMold) {
  Ref<Template> t = Parse(R"({"name": "box", "components": [{"type": "NoSuchComponent"}]})");
  ASSERT_TRUE(t.Get());
  EXPECT_EQ(TemplateMold(*t), nullptr);
  EXPECT_EQ(TemplateMold(*t), nullptr);
}

TEST_F(InstantiateTest, AnInactiveTemplateWakesWhenActivated) {
  Ref<Template> t = Parse(R"({"name": "box", "active": false,
                              "components": [{"type": "TemplateJournal", "fields": {"label": "box"}}]})");
  Ref<SceneObject> o = Instantiate(*t);
  ASSERT_TRUE(o.Get());
  EXPECT_TRUE(TemplateJournal::Lines().empty());
  o->SetActive(true);
  EXPECT_EQ(TemplateJournal::Lines(), (std::vector<std::string>{"Awake box target=null peer=null", "OnEnable box"}));
}

TEST_F(InstantiateTest, PlacementUnderAParentFollowsWorldPositionStays) {
  Ref<SceneObject> parent = SceneObject::Create("parent");
  parent->transform()->SetLocalPosition({10, 0, 0});
  parent->transform()->SetLocalScale({2, 2, 2});
  Ref<Template> t = Parse(R"({"name": "box", "transform": {"localPosition": [1, 0, 0]}})");
  struct Case {
    bool worldPositionStays;
    Vector3 local;
    Vector3 world;
  } cases[] = {{false, {1, 0, 0}, {12, 0, 0}}, {true, {-4.5f, 0, 0}, {1, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.worldPositionStays);
    Ref<SceneObject> o = Instantiate(*t, parent->transform(), c.worldPositionStays);
    ASSERT_TRUE(o.Get());
    EXPECT_EQ(o->transform()->parent(), parent->transform());
    ExpectNear(o->transform()->localPosition(), c.local);
    ExpectNear(o->transform()->position(), c.world);
  }
  // A live copy without a parent keeps the original's world placement.
  Ref<SceneObject> child = SceneObject::Create("child");
  child->transform()->SetParent(parent->transform(), false);
  child->transform()->SetLocalPosition({1, 0, 0});
  Ref<SceneObject> copy = Instantiate(*child);
  EXPECT_EQ(copy->transform()->parent(), nullptr);
  ExpectNear(copy->transform()->position(), {12, 0, 0});
  ExpectNear(copy->transform()->localScale(), {2, 2, 2});
}

TEST_F(InstantiateTest, AssetReferencesGoThroughTheInstalledResolver) {
  Ref<TextAsset> asset = MakeRef<TextAsset>(std::string_view("x"));
  std::vector<std::string> asked;
  AssetReferences::SetResolver([&](const AssetKey& key, const Type& type, std::string&) -> Ref<VelmarObject> {
    asked.push_back(key.bundle + "|" + key.asset + "|" + type.Name());
    return key.asset == "here" ? Ref<VelmarObject>(asset) : nullptr;
  });
  Ref<Template> t = Parse(R"({"name": "box", "components": [{"type": "FieldKindsProbe", "fields": {
      "text": {"bundle": "ui/common.ab", "asset": "here"},
      "any": {"asset": "gone"}}}]})");
  Ref<SceneObject> o = Instantiate(*t);
  ASSERT_TRUE(o.Get());
  auto* probe = o->GetComponent<FieldKindsProbe>();
  EXPECT_EQ(probe->text.Get(), asset.Get());
  EXPECT_EQ(probe->any.Get(), nullptr);                             // missing assets leave the field empty …
  EXPECT_TRUE(Logged(LogType::Warning, "missing asset \"gone\""));  // … and say so
  EXPECT_EQ(asked, (std::vector<std::string>{"ui/common.ab|here|TextAsset", "|gone|VelmarObject"}));
}

struct Malformed {
  const char* name;
  const char* bad;    // a component, or a whole child node when it starts with '!'
  const char* error;  // part of the error text
};

// Each bad part sits in the second child, after a healthy one, so that a
// build that stopped half-way would leave objects behind.
std::string TreeWith(const Malformed& m) {
  std::string bad = m.bad;
  std::string second = bad[0] == '!' ? bad.substr(1) : R"({"name": "second", "components": [)" + bad + "]}";
  return R"({"name": "box", "id": "top", "components": [{"type": "TemplateJournal", "fields": {"label": "box"}}],
             "children": [{"name": "first", "components": [{"type": "TemplateJournal"}]}, )" +
         second + "]}";
}

TEST_F(InstantiateTest, MalformedTemplatesFailClearlyAndLeaveNothingBehind) {
  const Malformed cases[] = {
      {"node without a name", R"(!{"components": []})", "needs a \"name\""},
      {"component without a type", R"({"fields": {}})", "needs a \"type\""},
      {"children not an array", R"(!{"name": "x", "children": {}})", "\"children\" must be an array"},
      {"id used twice", R"({"type": "TemplateJournal", "id": "top"})", "the id \"top\" is used twice"},
      {"unknown component type", R"({"type": "NoSuchComponent"})", "unknown component type 'NoSuchComponent'"},
      {"not a component type", R"({"type": "TextAsset"})", "'TextAsset' is not a component type"},
      {"a transform as component", R"({"type": "Transform"})", "is a transform"},
      {"unknown field", R"({"type": "TemplateJournal", "fields": {"nope": 1}})",
       "unknown field \"nope\" of TemplateJournal"},
      {"mistyped field", R"({"type": "TemplateJournal", "fields": {"label": 3}})",
       "field \"label\": expected a string"},
      {"unknown object field", R"(!{"name": "x", "lyer": 3})", "unknown field \"lyer\" of SceneObject"},
      {"path to nothing", R"({"type": "TemplateJournal", "fields": {"target": {"path": "first/missing"}}})",
       "no object at the path 'first/missing'"},
      {"id of nothing", R"({"type": "TemplateJournal", "fields": {"target": {"id": "zz"}}})",
       "no object or component has the id 'zz'"},
      {"reference of the wrong kind",
       R"({"type": "TemplateJournal", "fields": {"peer": {"path": "first", "component": "FieldKindsProbe"}}})",
       "has no FieldKindsProbe"},
      {"object without the component", R"({"type": "FieldKindsProbe", "fields": {"journal": {"path": "second"}}})",
       "the object has no TemplateJournal"},
      {"reference that is no reference", R"({"type": "TemplateJournal", "fields": {"target": "first"}})",
       "a reference must be null or an object"},
      {"reference with a stray member", R"({"type": "TemplateJournal", "fields": {"target": {"path": "", "nmae": 1}}})",
       "unknown member \"nmae\""},
      {"unknown transform kind", R"(!{"name": "x", "transform": {"kind": "Frame"}})", "unknown transform kind 'Frame'"},
  };
  (void)TextAsset::StaticType();  // runtime types are known by name once touched
  for (const Malformed& m : cases) {
    SCOPED_TRACE(m.name);
    TemplateJournal::Lines().clear();
    TemplateJournal::Made().clear();
    const size_t roots = RootCount();
    std::string error;
    Ref<Template> t = Template::Parse(TreeWith(m), &error);
    Ref<SceneObject> o;
    if (t.Get()) o = Instantiate(*t, nullptr, false, &error);
    EXPECT_FALSE(o.Get());
    EXPECT_NE(error.find(m.error), std::string::npos) << error;
    EXPECT_EQ(RootCount(), roots);
    EXPECT_TRUE(TemplateJournal::Lines().empty());  // nothing woke, nothing was torn down
    for (const Ref<TemplateJournal>& j : TemplateJournal::Made()) EXPECT_TRUE(j->IsDestroyed());
  }
}

TEST_F(InstantiateTest, BuildErrorsNameTheTemplateAndTheObject) {
  Ref<Template> t = Parse(R"({"name": "box", "children": [{"name": "ok", "components": [{"type": "Nope"}]}]})");
  std::string error;
  EXPECT_FALSE(Instantiate(*t, nullptr, false, &error).Get());
  EXPECT_EQ(error, "template 'box': box/ok: component 0: unknown component type 'Nope'");
  EXPECT_TRUE(Logged(LogType::Error, error));
}

}  // namespace
}  // namespace velmar
