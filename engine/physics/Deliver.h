// How the physics layer hands a report to the components of an object that handle it (PhysicsHandlers.h):
// the handling components are listed first, so a handler that adds or removes components does not change
// this delivery; a destroyed component, or a behaviour that is disabled or on an inactive object, hears
// nothing. Used inside engine/physics only.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

namespace velmar::physics_detail {

template <typename Handler, typename Call>
void Deliver(SceneObject* owner, Call&& call) {
  if (VelmarObject::IsNull(owner)) return;
  std::vector<Ref<Component>> targets;
  for (const Ref<Component>& c : owner->components()) {
    if (dynamic_cast<Handler*>(c.Get())) targets.push_back(c);
  }
  for (const Ref<Component>& c : targets) {
    if (VelmarObject::IsNull(c.Get())) continue;
    auto* b = dynamic_cast<Behaviour*>(c.Get());
    if (!b || b->isActiveAndEnabled()) call(*dynamic_cast<Handler*>(c.Get()));
  }
}

}  // namespace velmar::physics_detail
