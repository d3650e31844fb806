#include "host/res/RequestBase.h"

#include "host/base/Log.h"

namespace game {

bool RequestBase::EnterLoading() {
  if (_isLoading) {
    Log::logWarning("无法启动一个已经在加载的request");
    return false;
  }
  _error.reset();
  _isLoading = true;
  return true;
}

float RequestBase::progress() const noexcept {
  if (_maxSize != 0) return static_cast<float>(loadSize()) / static_cast<float>(_maxSize);
  const int32_t count = maxCount();
  if (count == 0) return 0.0f;
  return static_cast<float>(loadCount()) / static_cast<float>(count);
}

}  // namespace game
