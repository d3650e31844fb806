#include "host/res/TemplateCloner.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {
TemplateCloner::Clone installed = nullptr;
}  // namespace

void TemplateCloner::Set(Clone clone) noexcept { installed = clone; }

velmar::Ref<velmar::SceneObject> TemplateCloner::Instantiate(velmar::SceneObject& source, velmar::Transform* parent,
                                                             bool worldPositionStays) {
  if (installed) return installed(source, parent, worldPositionStays);
  velmar::Ref<velmar::SceneObject> copy = velmar::SceneObject::Create(source.GetName());
  if (parent) copy->transform()->SetParent(parent, worldPositionStays);
  return copy;
}

}  // namespace game
