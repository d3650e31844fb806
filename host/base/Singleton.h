// Singleton: the one lazily made instance of a host class, reached through `ins()`. The first access makes
// it; a function-local static is created under the compiler's own lock and tested again inside it, so two
// threads that log at once before the console exists still get one instance. It is never destroyed: log
// lines and profiler samples may arrive from static destructors and script finalizers at exit.
#pragma once

#include "engine/core/Ref.h"

namespace game {

template <typename T>
class Singleton {
 public:
  [[nodiscard]] static T& ins() {
    static T* instance = [] {
      T* made = new T();
      // Objects that scripts can hold are counted: the instance keeps one count of its own forever.
      if constexpr (requires { made->AddRef(); }) made->AddRef();
      return made;
    }();
    return *instance;
  }

 protected:
  Singleton() = default;
};

}  // namespace game
