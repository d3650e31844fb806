// Component-wise closeness of vectors for the math tests, with a message naming the component.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Vector.h"

namespace velmar {

inline void ExpectNear(Vector3 actual, Vector3 expected, float tol = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

}  // namespace velmar
