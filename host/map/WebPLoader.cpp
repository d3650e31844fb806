#include "host/map/WebPLoader.h"

#include <webp/decode.h>

#include <cassert>

#include "host/map/WebpLoaderThread.h"

namespace game {

WebPLoader::WebPLoader(int32_t cellSize, bool hasAlpha)
    : bytes_(size_t(cellSize) * size_t(cellSize) * (hasAlpha ? 4u : 3u)), cellSize_(cellSize), hasAlpha_(hasAlpha) {
  assert(cellSize > 0 && cellSize <= 16384 && "WebPLoader: cell size outside 1 … 16384");
}

WebPLoader::~WebPLoader() {
  if (!end_) WebpLoaderThread::RemoveLoader(this);
  // A withdrawn job may still be decoding into our buffers.
  WebpLoaderThread::WaitNotDecoding(this);
}

void WebPLoader::BeginLoad(std::span<const uint8_t> data) {
  if (!end_) return;
  end_ = false;
  uint32_t job;
  {
    // Waits here only when the worker still decodes a job withdrawn from this slot.
    std::lock_guard guard(locker);
    _data.assign(data.begin(), data.end());
    job = ++job_;
  }
  WebpLoaderThread::AddLoader(this, job);
}

void WebPLoader::EndLoad() {
  if (end_) return;
  WebpLoaderThread::RemoveLoader(this);
  end_ = true;
}

bool WebPLoader::isDone() noexcept {
  if (end_) return true;
  if (finished_.load(std::memory_order_acquire) != job_) return false;
  end_ = true;
  return true;
}

void WebPLoader::ThreadDo(uint32_t job) {
  std::lock_guard guard(locker);
  // Withdrawn and restarted since it was queued: the newer entry decodes the newer data.
  if (job != job_) return;
  int width = 0;
  int height = 0;
  if (WebPGetInfo(_data.data(), _data.size(), &width, &height) == 0) {
    result_ = Result::DecodeFailed;
  } else if (width != cellSize_ || height != cellSize_) {
    // A picture of another size would land in the buffer with the wrong stride, or not fit at all.
    result_ = Result::WrongSize;
  } else {
    // libwebp checks stride × height against the output size, so it never writes past the buffer.
    uint8_t* out = hasAlpha_ ? WebPDecodeRGBAInto(_data.data(), _data.size(), bytes_.data(), bytes_.size(), stride())
                             : WebPDecodeRGBInto(_data.data(), _data.size(), bytes_.data(), bytes_.size(), stride());
    result_ = out != nullptr ? Result::Decoded : Result::DecodeFailed;
  }
  finished_.store(job, std::memory_order_release);
}

}  // namespace game
