// UIVertex: one vertex of a UI mesh: position in the element's local space, colour and texture coordinate.
#pragma once

#include "engine/core/Color32.h"
#include "engine/core/Vector.h"

namespace velmar {

struct UIVertex {
  Vector3 position;
  Color32 color{255, 255, 255, 255};
  Vector2 uv0;

  /// The vertex new vertices start from: origin, opaque white, texture coordinate (0, 0).
  static constexpr UIVertex simpleVert() noexcept { return {}; }
};

}  // namespace velmar
