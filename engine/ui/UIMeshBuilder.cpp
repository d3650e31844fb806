#include "engine/ui/UIMeshBuilder.h"

#include <cassert>

namespace velmar {

void UIMeshBuilder::AddTriangle(int32_t a, int32_t b, int32_t c) {
  const int32_t n = currentVertCount();
  assert(a >= 0 && a < n && b >= 0 && b < n && c >= 0 && c < n && "triangle refers to a vertex not added yet");
  (void)n;
  mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

void UIMeshBuilder::AddUIVertexQuad(const UIVertex (&quad)[4]) {
  const int32_t start = currentVertCount();
  for (const UIVertex& v : quad) AddVert(v);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

UIVertex& UIMeshBuilder::vertex(int32_t index) {
  assert(index >= 0 && index < currentVertCount() && "vertex index out of range");
  return mesh_.vertices[static_cast<size_t>(index)];
}

}  // namespace velmar
