#include "engine/ui/CanvasGroup.h"

#include "engine/core/MathUtil.h"
#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace velmar {

void CanvasGroup::SetAlpha(float a) noexcept { alpha_ = Mathf::Clamp01(a); }

bool CanvasGroup::IsRaycastLocationValid(Vector2, const Camera*) const { return blocksRaycasts_; }

namespace {

// Calls `visit` for each enabled group that has a say on `t`, nearest first; `visit` returns false to stop.
template <typename Visit>
void ForEachGroup(const Transform* t, Visit visit) {
  for (; t; t = t->parent()) {
    for (Component* c : t->sceneObject()->GetComponents(CanvasGroup::StaticType())) {
      auto* g = static_cast<CanvasGroup*>(c);
      if (!g->enabled()) continue;
      if (!visit(*g) || g->ignoreParentGroups()) return;
    }
  }
}

}  // namespace

bool CanvasGroup::GroupsAllowInteraction(const Transform* t) {
  bool allowed = true;
  ForEachGroup(t, [&](const CanvasGroup& g) {
    allowed = g.interactable();
    return allowed;
  });
  return allowed;
}

float CanvasGroup::InheritedAlpha(const Transform* t) {
  float a = 1.0f;
  ForEachGroup(t, [&](const CanvasGroup& g) {
    a *= g.alpha();
    return true;
  });
  return a;
}

void CanvasGroup::DeclareFields(FieldTable& t) {
  t.Add("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha);
  t.Add("interactable", &CanvasGroup::interactable, &CanvasGroup::SetInteractable);
  t.Add("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::SetBlocksRaycasts);
  t.Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups, &CanvasGroup::SetIgnoreParentGroups);
}


}  // namespace velmar
