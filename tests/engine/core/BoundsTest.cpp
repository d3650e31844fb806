#include "engine/core/Bounds.h"

#include <gtest/gtest.h>

namespace velmar {
namespace {

TEST(Bounds, ContainsItsFaces) {
  Bounds b({0, 0, 0}, {2, 4, 6});  // -1 … 1, -2 … 2, -3 … 3
  struct Case {
    Vector3 p;
    bool inside;
  } cases[] = {{{0, 0, 0}, true},        {{1, 2, 3}, true},        {{-1, -2, -3}, true},
               {{1.0001f, 0, 0}, false}, {{0, -2.001f, 0}, false}, {{0, 0, 3.01f}, false}};
  for (const Case& c : cases) EXPECT_EQ(b.Contains(c.p), c.inside) << c.p.x << "," << c.p.y << "," << c.p.z;
}

TEST(Bounds, IntersectsWhenTouching) {
  Bounds b({0, 0, 0}, {2, 2, 2});
  EXPECT_TRUE(b.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));
  EXPECT_FALSE(b.Intersects(Bounds({2.01f, 0, 0}, {2, 2, 2})));
  EXPECT_TRUE(b.Intersects(Bounds({0, 0, 0}, {0.1f, 0.1f, 0.1f})));
  EXPECT_FALSE(b.Intersects(Bounds({0, 0, 5}, {2, 2, 2})));
}

TEST(Bounds, EncapsulateGrowsJustEnough) {
  Bounds b({0, 0, 0}, {2, 2, 2});
  b.Encapsulate(Vector3(3, 0, 0));
  EXPECT_TRUE(b.min() == Vector3(-1, -1, -1));
  EXPECT_TRUE(b.max() == Vector3(3, 1, 1));
  EXPECT_TRUE(b.center == Vector3(1, 0, 0));
  b.Encapsulate(Vector3(0, 0, 0));  // already inside: no change
  EXPECT_TRUE(b.max() == Vector3(3, 1, 1));
  b.Encapsulate(Bounds({0, 5, 0}, {1, 1, 1}));
  EXPECT_TRUE(b.max() == Vector3(3, 5.5f, 1));
  EXPECT_TRUE(b.min() == Vector3(-1, -1, -1));
}

TEST(Bounds, ExpandGrowsTheSize) {
  Bounds b({1, 1, 1}, {2, 2, 2});
  b.Expand(2);
  EXPECT_TRUE(b.size() == Vector3(4, 4, 4));
  b.Expand({0, 2, 0});
  EXPECT_TRUE(b.size() == Vector3(4, 6, 4));
  EXPECT_TRUE(b.center == Vector3(1, 1, 1));
}

TEST(Bounds, ClosestPointAndDistance) {
  Bounds b({0, 0, 0}, {2, 2, 2});
  EXPECT_TRUE(b.ClosestPoint({5, 0.5f, -7}) == Vector3(1, 0.5f, -1));
  EXPECT_TRUE(b.ClosestPoint({0.5f, 0.5f, 0.5f}) == Vector3(0.5f, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(b.SqrDistance({4, 0, 0}), 9.0f);
}

}  // namespace
}  // namespace velmar
