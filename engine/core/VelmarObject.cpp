#include "engine/core/VelmarObject.h"

#include "engine/core/Type.h"

namespace velmar {

VelmarObject::~VelmarObject() = default;

uint64_t VelmarObject::NextId() noexcept {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

const Type& VelmarObject::StaticType() {
  static const Type& type = Type::Register<VelmarObject, void>("VelmarObject");
  return type;
}

const Type& VelmarObject::GetType() const { return StaticType(); }

std::string VelmarObject::ToString() const { return name_ + " (" + GetType().Name() + ")"; }

void VelmarObject::MarkDestroyed() {
  if (destroyed_) return;
  destroyed_ = true;
  OnDestroyed();
}

}  // namespace velmar
