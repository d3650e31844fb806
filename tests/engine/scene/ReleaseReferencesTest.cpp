// Destroyed components let go of the objects they point at, so that rings of references between
// components (a group and its toggles, two peers) do not outlive their scene; and not before every
// OnDestroy of the destruction has run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/FieldRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineFixture.h"

namespace velmar {
namespace {

std::vector<std::string> seen;
int alive = 0;

class Peer : public ScriptBehaviour {
  VELMAR_OBJECT(Peer, ScriptBehaviour)
 public:
  static void DeclareFields(FieldTable& t) {
    t.Add("peer", &Peer::peer);
    t.Add("others", &Peer::others);
  }
  Ref<Peer> peer;               // serialized: released by the engine
  std::vector<Ref<Peer>> others;  // serialized list: released too
  Ref<Peer> unlisted;           // not serialized: this class releases it itself
  std::string label;

  Peer() { ++alive; }
  ~Peer() override { --alive; }
  void OnDestroy() override {
    // The peer may be destroyed already (compares equal to null) but is still there to read, its own
    // references included.
    auto name = [](const Ref<Peer>& p) { return p.Get() ? p->label : std::string("nothing"); };
    seen.push_back(label + " sees " + name(peer) + "/" + (peer.Get() ? name(peer->peer) : std::string("-")));
  }

 protected:
  void ReleaseReferences() override {
    unlisted = nullptr;
    ScriptBehaviour::ReleaseReferences();
  }
};

class ReleaseReferencesTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    FieldRegistry::Register<Peer>();
    seen.clear();
    alive = 0;
  }
  static Ref<Peer> Make(Transform* parent, const std::string& label) {
    Ref<SceneObject> o = SceneObject::Create(label);
    if (parent) o->transform()->SetParent(parent, false);
    Ref<Peer> p(o->AddComponent<Peer>());
    p->label = label;
    return p;
  }
};

TEST_F(ReleaseReferencesTest, ARingOfComponentsIsFreedWithItsSceneAndEveryOnDestroyStillSawItsPeer) {
  Ref<SceneObject> root = SceneObject::Create("root");
  Ref<Peer> a = Make(root->transform(), "a");
  Ref<Peer> b = Make(root->transform(), "b");
  Ref<Peer> c = Make(b->transform(), "c");
  a->peer = b;
  b->peer = a;
  b->others = {a, c};
  c->unlisted = b;
  c->peer = a;

  SceneObject::DestroyImmediate(root.Get());

  EXPECT_EQ(b->peer.Get(), nullptr);
  EXPECT_TRUE(b->others.empty());
  EXPECT_EQ(c->unlisted.Get(), nullptr);
  // Once nobody else holds them (the frame loop lets go of destroyed behaviours), they are freed.
  root = nullptr;
  a = b = c = nullptr;
  Frames(1);
  EXPECT_EQ(alive, 0);
  // Sibling a was destroyed whole before b's and c's OnDestroy ran; they still read it and what it held.
  EXPECT_EQ(seen, (std::vector<std::string>{"a sees b/a", "b sees a/b", "c sees a/b"}));
}

TEST_F(ReleaseReferencesTest, DestroyingOneComponentReleasesOnlyItsOwnReferences) {
  Ref<Peer> a = Make(nullptr, "a");
  Ref<Peer> b = Make(nullptr, "b");
  a->peer = b;
  b->peer = a;

  SceneObject::DestroyImmediate(a.Get());

  EXPECT_EQ(a->peer.Get(), nullptr);
  EXPECT_EQ(b->peer.Get(), a.Get()) << "a live component keeps its (now null-comparing) reference";
  EXPECT_TRUE(b->peer == nullptr);
}

}  // namespace
}  // namespace velmar
