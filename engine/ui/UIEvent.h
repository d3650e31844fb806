// UIEvent<Args...>: the event type widgets expose (a button's onClick, a slider's onValueChanged). Listeners
// are called in the order they were added. A listener may add or remove listeners, itself included, while
// the event is being invoked: one removed during Invoke is not called afterwards in that Invoke, one added
// during Invoke is first called by the next Invoke.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace velmar {

/// Identifies one added listener; 0 is never a valid handle.
using UIListenerHandle = uint64_t;

template <typename... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  UIEvent() = default;
  // A widget's event belongs to that widget; copying it would duplicate listeners that capture the widget.
  UIEvent(const UIEvent&) = delete;
  UIEvent& operator=(const UIEvent&) = delete;

  /// Adds `listener` (an empty function is ignored and gives handle 0). Returns the handle that removes it.
  UIListenerHandle AddListener(Listener listener) {
    if (!listener) return 0;
    const UIListenerHandle handle = nextHandle_++;
    entries_.push_back(std::make_shared<Entry>(Entry{handle, std::move(listener), false}));
    return handle;
  }

  /// Removes the listener with `handle`; unknown handles are ignored. Returns true when one was removed.
  bool RemoveListener(UIListenerHandle handle) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if ((*it)->handle == handle) {
        (*it)->removed = true;
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }

  void RemoveAllListeners() {
    for (const auto& e : entries_) e->removed = true;
    entries_.clear();
  }

  [[nodiscard]] size_t listenerCount() const noexcept { return entries_.size(); }

  /// Calls every listener with `args`.
  void Invoke(Args... args) {
    if (entries_.empty()) return;
    // A snapshot, so that listeners may change the list; each entry is shared so that a removal made
    // during the walk is seen by it.
    std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (const auto& e : snapshot) {
      if (e->removed) continue;
      e->fn(args...);  // the snapshot keeps the entry alive even if the listener removes itself
    }
  }

 private:
  struct Entry {
    UIListenerHandle handle;
    Listener fn;
    bool removed;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  UIListenerHandle nextHandle_ = 1;
};

}  // namespace velmar
