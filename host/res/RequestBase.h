// RequestBase: what load and download requests share — their lane, how many
// items are done, the error, and the byte counts their progress is made of.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"
#include "host/res/AssetPriority.h"

namespace game {

class RequestBase : public velmar::VelmarObject {
  VELMAR_OBJECT(RequestBase, velmar::VelmarObject)

 public:
  ~RequestBase() override = default;

  /// The lane the request runs in.
  [[nodiscard]] AssetPriority priority() const noexcept { return priority_; }
  /// Items finished successfully.
  [[nodiscard]] int32_t loadCount() const noexcept { return _loadCount; }
  /// Bytes of all items.
  [[nodiscard]] int64_t maxSize() const noexcept { return _maxSize; }
  /// Between BeginLoad and EndLoad (also inside the callback).
  [[nodiscard]] bool isLoading() const noexcept { return _isLoading; }
  /// The failure found while building the request, else the failure of the run; null on success.
  [[nodiscard]] const std::optional<std::string>& error() const noexcept {
    return noAssetError ? noAssetError : _error;
  }
  [[nodiscard]] bool isDone() const noexcept { return loadCount() == maxCount(); }
  /// 0 … 1: bytes done over all bytes; items done over all items when the sizes are unknown.
  [[nodiscard]] float progress() const noexcept;

  /// Number of items to work on.
  [[nodiscard]] virtual int32_t maxCount() const noexcept { return 0; }
  /// Bytes done, including the running part of the current item.
  [[nodiscard]] virtual int64_t loadSize() const noexcept { return 0; }
  /// Drops the callback: the request leaves its lane and never calls back.
  virtual void Abort() {}
  /// Abort, end, cancel running fetches and forget every item.
  virtual void Dispose() {}

  /// Failure found while building the request (bad or unknown path).
  std::optional<std::string> noAssetError;

 protected:
  explicit RequestBase(AssetPriority priority) noexcept : priority_(priority) {}

  /// The common start of BeginLoad: false (with the warning) when already
  /// loading; else clears the run's error and marks the request loading.
  bool EnterLoading();

  AssetPriority priority_;
  int32_t _loadCount = 0;
  std::optional<std::string> _error;
  int64_t _baseLoadSize = 0;
  int64_t _maxSize = 0;
  bool _isLoading = false;
};

}  // namespace game
