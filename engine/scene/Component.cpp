#include "engine/scene/Component.h"

#include "engine/scene/SceneObject.h"

namespace velmar {

Transform* Component::transform() const noexcept { return owner_ ? owner_->transform() : nullptr; }

Component* Component::GetComponent(const Type& type) const { return owner_ ? owner_->GetComponent(type) : nullptr; }

void Component::OnDestroyed() { owner_ = nullptr; }

void Component::DestroyInternal() {
  if (owner_) {
    owner_->DestroyComponent(*this);
  } else {
    MarkDestroyed();
  }
}

}  // namespace velmar
