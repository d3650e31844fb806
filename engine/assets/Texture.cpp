#include "engine/assets/Texture.h"

namespace velmar {

Texture::~Texture() { ReleaseGpu(); }

void Texture::ReleaseGpu() noexcept {
  if (gpu_.name != 0 && releaseGpu) releaseGpu(*this);
  gpu_ = {};
}

}  // namespace velmar
