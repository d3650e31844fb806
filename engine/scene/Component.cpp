#include "engine/scene/Component.h"

#include "engine/scene/FieldRegistry.h"
#include "engine/scene/SceneObject.h"

namespace velmar {

Transform* Component::transform() const noexcept { return owner_ ? owner_->transform() : nullptr; }

Component* Component::GetComponent(const Type& type) const { return owner_ ? owner_->GetComponent(type) : nullptr; }

void Component::OnDestroyed() { owner_ = nullptr; }

void Component::ReleaseReferences() {
  for (const FieldTable::Field* f : FieldRegistry::Collect(GetType())) {
    if (f->release) f->release(*this);
  }
}

void Component::DestroyInternal() {
  if (owner_) {
    owner_->DestroyComponent(*this);
  } else {
    MarkDestroyed();
  }
}

}  // namespace velmar
