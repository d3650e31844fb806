// VoiceEvent: a multicast callback list. Subscribers are added and removed by
// the id Add returns; raising calls a snapshot of the list, so a handler may
// add or remove subscriptions (its own included) while the event runs.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace platform::voice {

template <typename... Args>
class VoiceEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = uint64_t;

  Id Add(Handler h) {
    const Id id = ++lastId_;
    handlers_.emplace_back(id, std::move(h));
    return id;
  }
  /// Removes one subscription; an unknown id (0 included) is ignored.
  void Remove(Id id) {
    std::erase_if(handlers_, [id](const auto& e) { return e.first == id; });
  }
  [[nodiscard]] bool empty() const noexcept { return handlers_.empty(); }
  [[nodiscard]] size_t size() const noexcept { return handlers_.size(); }
  void Clear() { handlers_.clear(); }

  /// Calls every handler subscribed when the raise began and still subscribed when its turn comes.
  void Raise(Args... args) const {
    const auto snapshot = handlers_;
    for (const auto& [id, h] : snapshot) {
      if (!Contains(id)) continue;
      h(args...);
    }
  }

 private:
  [[nodiscard]] bool Contains(Id id) const {
    for (const auto& e : handlers_)
      if (e.first == id) return true;
    return false;
  }
  std::vector<std::pair<Id, Handler>> handlers_;
  Id lastId_ = 0;
};

}  // namespace platform::voice
