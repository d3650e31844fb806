// OneShotCompletion: the common part of the voice completion wrappers. It
// subscribes its inner handler to one engine event when made; the first time
// the event fires it calls the caller's handler (if one is set), clears it and
// unsubscribes — so a wrapper reports one completion only. While subscribed, the
// subscription keeps the wrapper alive: a script may start an operation on a
// wrapper it keeps no reference to and still hear its completion.
#pragma once

#include <functional>
#include <utility>

#include "engine/core/Ref.h"
#include "host/voice/IKeloVoiceEngine.h"

namespace game {

template <typename... Args>
class OneShotCompletion {
 public:
  using Handler = std::function<void(Args...)>;
  using AddFn = IKeloVoiceEngine::HandlerId (IKeloVoiceEngine::*)(std::function<void(Args...)>);
  using RemoveFn = void (IKeloVoiceEngine::*)(IKeloVoiceEngine::HandlerId);

  /// `owner` is the wrapper object this is a member of.
  OneShotCompletion(velmar::VelmarObject* owner, AddFn add, RemoveFn remove)
      : engine_(IKeloVoiceEngine::GetEngine()), remove_(remove), owner_(owner) {
    mInnerHandler = (engine_.Get()->*add)(
        [this, keep = velmar::Ref<velmar::VelmarObject>(owner)](Args... args) { Complete(std::move(args)...); });
  }
  ~OneShotCompletion() { Unsubscribe(); }
  OneShotCompletion(const OneShotCompletion&) = delete;
  OneShotCompletion& operator=(const OneShotCompletion&) = delete;

  void SetHandler(Handler h) { mHandler = std::move(h); }
  /// Reports a completion now, as the event would.
  void Complete(Args... args) {
    velmar::Ref<velmar::VelmarObject> keep(owner_);  // unsubscribing may drop the last other reference
    Handler h = std::exchange(mHandler, nullptr);
    Unsubscribe();
    if (h) h(std::move(args)...);
  }
  /// Forgets the handler and stops listening.
  void Reset() {
    velmar::Ref<velmar::VelmarObject> keep(owner_);
    mHandler = nullptr;
    Unsubscribe();
  }
  [[nodiscard]] bool listening() const noexcept { return mInnerHandler != 0; }

 private:
  void Unsubscribe() {
    if (mInnerHandler) (engine_.Get()->*remove_)(mInnerHandler);
    mInnerHandler = 0;
  }

  velmar::Ref<IKeloVoiceEngine> engine_;
  RemoveFn remove_;
  velmar::VelmarObject* owner_;
  Handler mHandler;
  IKeloVoiceEngine::HandlerId mInnerHandler = 0;
};

}  // namespace game
