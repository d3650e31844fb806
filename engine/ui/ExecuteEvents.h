// ExecuteEvents: delivery of one event to the components of a scene object that handle it, and the search
// for the nearest object up the hierarchy that does (bubbling). A handler counts when its component is
// alive, its object active and, for behaviours, the component enabled.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace velmar {

class ExecuteEvents {
 public:
  /// True when `c` would receive events of `Handler` now.
  template <typename Handler>
  [[nodiscard]] static Handler* AsHandler(Component* c) {
    if (VelmarObject::IsNull(c)) return nullptr;
    auto* h = dynamic_cast<Handler*>(c);
    if (!h) return nullptr;
    if (const auto* b = dynamic_cast<const Behaviour*>(c)) return b->isActiveAndEnabled() ? h : nullptr;
    return c->sceneObject() && c->sceneObject()->activeInHierarchy() ? h : nullptr;
  }

  /// True when some component of `o` handles `Handler` events.
  template <typename Handler>
  [[nodiscard]] static bool CanHandle(const SceneObject* o) {
    if (VelmarObject::IsNull(o)) return false;
    for (const Ref<Component>& c : o->components()) {
      if (AsHandler<Handler>(c.Get())) return true;
    }
    return false;
  }

  /// `o` or its nearest ancestor that handles `Handler` events, or null.
  template <typename Handler>
  [[nodiscard]] static SceneObject* GetEventHandler(SceneObject* o) {
    if (VelmarObject::IsNull(o)) return nullptr;
    for (Transform* t = o->transform(); t; t = t->parent()) {
      if (CanHandle<Handler>(t->sceneObject())) return t->sceneObject();
    }
    return nullptr;
  }

  /// Calls `call(handler)` on every handling component of `o`, in component order. The handlers are chosen
  /// before the first call, so a handler that adds or removes components does not change this delivery.
  /// Returns true when at least one component handled the event.
  template <typename Handler, typename Call>
  static bool Execute(SceneObject* o, Call&& call) {
    if (VelmarObject::IsNull(o)) return false;
    std::vector<Ref<Component>> targets;
    for (const Ref<Component>& c : o->components()) {
      if (AsHandler<Handler>(c.Get())) targets.push_back(c);
    }
    for (const Ref<Component>& c : targets) {
      // An earlier handler may have destroyed or disabled this one.
      if (Handler* h = AsHandler<Handler>(c.Get())) call(*h);
    }
    return !targets.empty();
  }

  /// Delivers to the nearest object from `o` upwards that handles the event; returns that object or null.
  template <typename Handler, typename Call>
  static SceneObject* ExecuteHierarchy(SceneObject* o, Call&& call) {
    SceneObject* target = GetEventHandler<Handler>(o);
    if (!target) return nullptr;
    Ref<SceneObject> keep(target);
    Execute<Handler>(target, call);
    return target;
  }
};

}  // namespace velmar
