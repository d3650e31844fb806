#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/loop/Player.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineFixture.h"

namespace velmar {
namespace {

class Marker : public ScriptBehaviour {
  VELMAR_OBJECT(Marker, ScriptBehaviour)
 public:
  static inline int destroyed = 0;
  void OnDestroy() override { ++destroyed; }
};

class SceneLoad : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Marker::destroyed = 0;
    SceneManager::RegisterBuilder("logo", [](Scene&) { SceneObject::Create("logo")->AddComponent<Marker>(); });
    SceneManager::RegisterBuilder("root", [](Scene&) { SceneObject::Create("root")->AddComponent<Marker>(); });
  }
};

TEST_F(SceneLoad, ReplacesEverythingNotMarkedToSurviveAtTheEndOfTheFrame) {
  ASSERT_TRUE(SceneManager::LoadScene("logo"));
  Player::Step(0.02);
  ASSERT_NE(SceneObject::Find("/logo"), nullptr);
  Ref<SceneObject> keeper = SceneObject::Create("console");
  keeper->DontDestroyOnLoad();
  Ref<SceneObject> child = SceneObject::Create("panel");
  child->transform()->SetParent(keeper->transform());

  ASSERT_TRUE(SceneManager::LoadScene("root"));
  EXPECT_TRUE(SceneManager::IsLoadPending());
  EXPECT_NE(SceneObject::Find("/logo"), nullptr);  // nothing happens before the frame ends
  Player::Step(0.02);
  EXPECT_EQ(SceneObject::Find("/logo"), nullptr);
  EXPECT_NE(SceneObject::Find("/root"), nullptr);
  EXPECT_EQ(SceneObject::Find("/console/panel"), child.Get());
  EXPECT_EQ(Marker::destroyed, 1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "root");
  EXPECT_EQ(child->scene(), &SceneManager::DontDestroyOnLoadScene());
}

TEST_F(SceneLoad, ReloadingTheSameSceneBuildsItAfresh) {
  SceneManager::LoadScene("root");
  Player::Step(0.02);
  SceneObject* first = SceneObject::Find("/root");
  Ref<SceneObject> held(first);
  SceneManager::LoadScene("root");
  Player::Step(0.02);
  EXPECT_TRUE(held == nullptr);
  EXPECT_NE(SceneObject::Find("/root"), nullptr);
  EXPECT_NE(SceneObject::Find("/root"), first);
}

TEST_F(SceneLoad, UnknownSceneIsRefused) {
  EXPECT_FALSE(SceneManager::LoadScene("nowhere"));
  EXPECT_FALSE(SceneManager::IsLoadPending());
  EXPECT_TRUE(Logged(LogType::Error, "nowhere"));
}

class TransformTest : public test::EngineTest {};

TEST_F(TransformTest, WorldValuesComposeThroughParents) {
  Ref<SceneObject> a = SceneObject::Create("a");
  Ref<SceneObject> b = SceneObject::Create("b");
  a->transform()->SetLocalPosition({10, 0, 0});
  a->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  a->transform()->SetLocalScale({2, 2, 2});
  b->transform()->SetParent(a->transform(), false);
  b->transform()->SetLocalPosition({0, 0, 1});
  // (0,0,1) scaled by 2 then turned 90° about y is (2,0,0); plus the parent's offset.
  Vector3 p = b->transform()->position();
  EXPECT_NEAR(p.x, 12, 1e-4);
  EXPECT_NEAR(p.y, 0, 1e-4);
  EXPECT_NEAR(p.z, 0, 1e-4);
  EXPECT_NEAR(b->transform()->lossyScale().x, 2, 1e-6);

  // Re-parenting with worldPositionStays keeps the world pose.
  b->transform()->SetParent(nullptr, true);
  EXPECT_NEAR(b->transform()->localPosition().x, 12, 1e-4);
  EXPECT_NEAR(b->transform()->localScale().x, 2, 1e-5);
  EXPECT_NEAR(b->transform()->eulerAngles().y, 90, 1e-3);
}

TEST_F(TransformTest, ChildrenKeepOrderSiblingIndexAndPathLookup) {
  Ref<SceneObject> root = SceneObject::Create("root");
  std::vector<Ref<SceneObject>> kids;
  for (const char* n : {"x", "y", "z"}) {
    kids.push_back(SceneObject::Create(n));
    kids.back()->transform()->SetParent(root->transform());
  }
  Ref<SceneObject> leaf = SceneObject::Create("leaf");
  leaf->transform()->SetParent(kids[1]->transform());

  Transform* t = root->transform();
  EXPECT_EQ(t->childCount(), 3);
  EXPECT_EQ(t->GetChild(2)->sceneObject(), kids[2].Get());
  EXPECT_EQ(t->GetChild(3), nullptr);
  kids[2]->transform()->SetAsFirstSibling();
  EXPECT_EQ(t->GetChild(0)->sceneObject()->GetName(), "z");
  EXPECT_EQ(kids[0]->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(t->Find("y/leaf"), leaf->transform());
  EXPECT_EQ(t->Find("y/none"), nullptr);
  EXPECT_EQ(SceneObject::Find("/root/y/leaf"), leaf.Get());
  EXPECT_EQ(SceneObject::Find("y/leaf"), leaf.Get());
  kids[1]->SetActive(false);
  EXPECT_EQ(SceneObject::Find("/root/y/leaf"), nullptr);  // inactive objects are not found
}

TEST_F(TransformTest, RefusesCycles) {
  Ref<SceneObject> a = SceneObject::Create("a");
  Ref<SceneObject> b = SceneObject::Create("b");
  b->transform()->SetParent(a->transform());
  EXPECT_FALSE(a->transform()->SetParent(b->transform()));
  EXPECT_FALSE(a->transform()->SetParent(a->transform()));
  EXPECT_EQ(a->transform()->parent(), nullptr);
}

}  // namespace
}  // namespace velmar
