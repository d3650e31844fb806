#include "engine/nav/NavMesh.h"

#include <gtest/gtest.h>

namespace velmar {
namespace {

class NavMeshTest : public ::testing::Test {
 protected:
  void TearDown() override { NavMesh::Clear(); }
};

TEST_F(NavMeshTest, NoMeshAnswersNoneFound) {
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({1, 2, 3}, hit, 100, NavMesh::AllAreas));
  EXPECT_FALSE(hit.hit);
}

TEST_F(NavMeshTest, SnapsToTheNearestPointWithinTheDistance) {
  // A 10 × 10 square at height 1, as two triangles.
  NavMesh::SetTriangles({{0, 1, 0}, {10, 1, 0}, {10, 1, 10}, {0, 1, 0}, {10, 1, 10}, {0, 1, 10}});
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({3, 0, 4}, hit, 5, NavMesh::AllAreas));
  EXPECT_NEAR(3, hit.position.x, 1e-5f);
  EXPECT_NEAR(1, hit.position.y, 1e-5f);
  EXPECT_NEAR(4, hit.position.z, 1e-5f);
  EXPECT_NEAR(1, hit.distance, 1e-5f);
  // Outside the square the nearest point is on its edge.
  ASSERT_TRUE(NavMesh::SamplePosition({12, 1, 5}, hit, 5, NavMesh::AllAreas));
  EXPECT_NEAR(10, hit.position.x, 1e-5f);
  EXPECT_NEAR(5, hit.position.z, 1e-5f);
  EXPECT_FALSE(NavMesh::SamplePosition({20, 1, 5}, hit, 5, NavMesh::AllAreas));
}

}  // namespace
}  // namespace velmar
