#include "engine/core/Ref.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"

namespace velmar {
namespace {

// Counts live instances so tests can see exactly when memory goes.
class Counted : public VelmarObject {
  VELMAR_OBJECT(Counted, VelmarObject)
 public:
  static inline int alive = 0;
  Counted() { ++alive; }
  ~Counted() override { --alive; }
  void Kill() { MarkDestroyed(); }
};

class DerivedCounted : public Counted {
  VELMAR_OBJECT(DerivedCounted, Counted)
};

TEST(Ref, LastReferenceFreesTheObject) {
  {
    Ref<Counted> a = MakeRef<Counted>();
    EXPECT_EQ(a->RefCount(), 1u);
    Ref<Counted> b = a;
    EXPECT_EQ(a->RefCount(), 2u);
    a = nullptr;
    EXPECT_EQ(Counted::alive, 1);
    Ref<VelmarObject> up = std::move(b);
    EXPECT_EQ(up->RefCount(), 1u);
  }
  EXPECT_EQ(Counted::alive, 0);
}

TEST(Ref, DestroyedObjectComparesEqualToNullButKeepsItsMemory) {
  Ref<Counted> a = MakeRef<Counted>();
  Ref<Counted> b = a;
  EXPECT_FALSE(a == nullptr);
  a->Kill();
  EXPECT_TRUE(a == nullptr);
  EXPECT_TRUE(b == nullptr);
  EXPECT_FALSE(static_cast<bool>(a));
  EXPECT_NE(a.Get(), nullptr);  // still allocated while referenced
  EXPECT_EQ(Counted::alive, 1);
  // Two destroyed objects are both null, so they compare equal.
  Ref<Counted> c = MakeRef<Counted>();
  c->Kill();
  EXPECT_TRUE(a == c);
}

TEST(Ref, EqualReferencesHashAlike) {
  const std::hash<Ref<Counted>> hash;
  Ref<Counted> live = MakeRef<Counted>();
  Ref<Counted> dead = MakeRef<Counted>();
  dead->Kill();
  Ref<Counted> none;
  // Equal under Ref's equality (a destroyed object is null) must mean equal hashes.
  ASSERT_TRUE(dead == none);
  EXPECT_EQ(hash(dead), hash(none));
  EXPECT_EQ(hash(live), hash(Ref<Counted>(live)));
  std::unordered_set<Ref<Counted>> set{none};
  EXPECT_EQ(set.count(dead), 1u);
}

TEST(Type, KnowsItsBaseChainAndFactory) {
  const Type& d = DerivedCounted::StaticType();
  EXPECT_EQ(d.Name(), "DerivedCounted");
  EXPECT_TRUE(d.IsOrDerivesFrom(Counted::StaticType()));
  EXPECT_TRUE(d.IsOrDerivesFrom(VelmarObject::StaticType()));
  EXPECT_FALSE(Counted::StaticType().IsOrDerivesFrom(d));
  EXPECT_FALSE(d.IsComponent());
  EXPECT_EQ(Type::Find("DerivedCounted"), &d);
  EXPECT_EQ(Type::Find("NoSuchType"), nullptr);
  Ref<VelmarObject> made = d.Create();
  ASSERT_NE(made.Get(), nullptr);
  EXPECT_EQ(&made->GetType(), &d);
  EXPECT_TRUE(Type::StaticType().IsOrDerivesFrom(VelmarObject::StaticType()));
}

}  // namespace
}  // namespace velmar
