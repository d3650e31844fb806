#include "engine/assets/RenderTexture.h"

#include <algorithm>

namespace velmar {

RenderTexture::RenderTexture(int32_t width, int32_t height, int32_t depth) : depth_(depth) {
  SetSize(width, height);
  wrapModeU_ = wrapModeV_ = TextureWrapMode::Clamp;
}

void RenderTexture::SetSize(int32_t width, int32_t height) {
  width_ = std::clamp(width, 1, 8192);
  height_ = std::clamp(height, 1, 8192);
  ++updateCount_;
}

Ref<RenderTexture> RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depth) {
  return MakeRef<RenderTexture>(width, height, depth);
}

void RenderTexture::ReleaseTemporary(RenderTexture*) {}

}  // namespace velmar
