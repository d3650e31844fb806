#include "host/map/MapViewportChecker.h"

#include <cmath>

#include "engine/scene/Transform.h"

namespace game {

void MapViewportChecker::SetListener(std::function<void(float, float, float)> listener) {
  onChange = std::move(listener);
  if (onChange && lastPosition != kNone) onChange(lastPosition.x, lastPosition.y, lastPosition.z);
}

void MapViewportChecker::Update() {
  if (!onChange || transform() == nullptr) return;
  const velmar::Vector3 p = transform()->position();
  const velmar::Vector3 d = lastPosition - p;
  if (std::abs(d.x) > checkDis || std::abs(d.z) * 0.5f > checkDis) {
    lastPosition = p;
    onChange(p.x, p.y, p.z);
  }
}

}  // namespace game
