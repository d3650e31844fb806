#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace velmar {

namespace {

std::vector<Vector3>& Corners() {
  static std::vector<Vector3> corners;
  return corners;
}

// The point of triangle abc nearest to p, by the region of p relative to the triangle's corners and edges.
Vector3 ClosestOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
  const Vector3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const Vector3 bp = p - b;
  const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const Vector3 cp = p - c;
  const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int /*areaMask*/) {
  const std::vector<Vector3>& c = Corners();
  float best = std::numeric_limits<float>::infinity();
  Vector3 bestPoint{};
  for (size_t i = 0; i + 2 < c.size(); i += 3) {
    const Vector3 q = ClosestOnTriangle(source, c[i], c[i + 1], c[i + 2]);
    const float d = Vector3::Distance(q, source);
    if (d < best) {
      best = d;
      bestPoint = q;
    }
  }
  if (!(best <= maxDistance)) return false;
  hit.position = bestPoint;
  hit.distance = best;
  hit.hit = true;
  return true;
}

void NavMesh::SetTriangles(std::vector<Vector3> corners) {
  assert(corners.size() % 3 == 0 && "a navigation mesh is made of whole triangles");
  Corners() = std::move(corners);
}

void NavMesh::Clear() noexcept { Corners().clear(); }

}  // namespace velmar
