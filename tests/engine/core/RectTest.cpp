#include "engine/core/Rect.h"

#include <gtest/gtest.h>

#include "engine/core/RectOffset.h"

namespace velmar {
namespace {

TEST(Rect, ContainsTheMinimumEdgesButNotTheMaximumOnes) {
  Rect r(10, 20, 30, 40);  // x 10 … 40, y 20 … 60
  struct Case {
    Vector2 p;
    bool inside;
  } cases[] = {{{10, 20}, true},  {{25, 40}, true},      {{39.999f, 59.999f}, true}, {{40, 40}, false},
               {{25, 60}, false}, {{9.999f, 30}, false}, {{40, 60}, false},          {{10, 59}, true}};
  for (const Case& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(Rect, NegativeSizeContainsOnlyWithAllowInverse) {
  Rect r(40, 60, -30, -40);  // the same area as above, corners swapped
  EXPECT_FALSE(r.Contains({25, 40}));
  EXPECT_TRUE(r.Contains({25, 40}, true));
  EXPECT_TRUE(r.Contains({10, 20}, true));
  EXPECT_FALSE(r.Contains({40, 60}, true));
  EXPECT_EQ(r.xMin(), 40);
  EXPECT_EQ(r.xMax(), 10);
}

TEST(Rect, OverlapsNeedsSharedArea) {
  Rect r(0, 0, 10, 10);
  struct Case {
    Rect o;
    bool overlaps;
  } cases[] = {{{5, 5, 10, 10}, true},  {{10, 0, 5, 5}, false}, {{0, 10, 5, 5}, false},
               {{-5, -5, 5, 5}, false}, {{2, 2, 1, 1}, true},   {{-1, -1, 20, 20}, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(r.Overlaps(c.o), c.overlaps);
    EXPECT_EQ(c.o.Overlaps(r), c.overlaps);
  }
  EXPECT_FALSE(r.Overlaps(Rect(12, 12, -4, -4)));
  EXPECT_TRUE(r.Overlaps(Rect(12, 12, -4, -4), true));
}

TEST(Rect, MinMaxCentreAndEdgeSetters) {
  Rect r = Rect::MinMaxRect(1, 2, 5, 10);
  EXPECT_EQ(r, Rect(1, 2, 4, 8));
  EXPECT_TRUE(r.center() == Vector2(3, 6));
  EXPECT_TRUE(r.size() == Vector2(4, 8));
  EXPECT_TRUE(r.max() == Vector2(5, 10));
  r.SetXMin(0);  // the right edge stays
  EXPECT_EQ(r, Rect(0, 2, 5, 8));
  r.SetYMax(4);
  EXPECT_EQ(r, Rect(0, 2, 5, 2));
  r.SetCenter({0, 0});
  EXPECT_EQ(r, Rect(-2.5f, -1, 5, 2));
  EXPECT_NE(r, Rect::zero());
}

TEST(Rect, NormalizedPoints) {
  Rect r(10, 20, 100, 50);
  EXPECT_TRUE(r.NormalizedToPoint({0.5f, 1}) == Vector2(60, 70));
  EXPECT_TRUE(r.PointToNormalized({60, 70}) == Vector2(0.5f, 1));
  EXPECT_TRUE(r.PointToNormalized({-100, 1000}) == Vector2(0, 1));
}

TEST(RectOffset, AddAndRemoveAreInverse) {
  RectOffset o(1, 2, 3, 4);
  EXPECT_EQ(o.horizontal(), 3);
  EXPECT_EQ(o.vertical(), 7);
  Rect r(10, 10, 20, 20);
  EXPECT_EQ(o.Add(r), Rect(9, 7, 23, 27));
  EXPECT_EQ(o.Remove(o.Add(r)), r);
}

}  // namespace
}  // namespace velmar
