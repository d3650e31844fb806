#include "host/script/HostArray.h"

#include <stdexcept>

namespace game {

const velmar::Type& HostArray::StaticType() {
  static const velmar::Type& type = velmar::Type::Register<HostArray, velmar::VelmarObject>("HostArray");
  return type;
}

void HostArray::CheckIndex(int32_t index) const {
  if (index < 0 || index >= Length())
    throw std::out_of_range("Index " + std::to_string(index) + " was outside the bounds of the array of length " +
                            std::to_string(Length()));
}

}  // namespace game
