// Invoker: named delayed calls attached to a scene object, and callbacks that
// run when that object is destroyed. Due times are real-time seconds. The
// component is added on demand and sleeps (disabled) while it has nothing to do.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/ScriptBehaviour.h"

namespace velmar {
class SceneObject;
}

namespace game {

struct InvokerElement {
  std::optional<std::string> key;  // may be absent: such calls are never replaced
  float time = 0;                  // due time, real-time seconds since start-up
  std::function<void()> callback;
};

class Invoker final : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(Invoker, velmar::ScriptBehaviour)

 public:
  using Callback = std::function<void()>;

  /// Calls `callback` once `time` seconds have passed; a call with the same
  /// key pending on this object is replaced.
  static void BeginInvoke(velmar::SceneObject* go, std::optional<std::string_view> key, float time, Callback callback);
  /// Removes the first pending call with `key`, or every call when key is absent.
  static void EndInvoke(velmar::SceneObject* go, std::optional<std::string_view> key);
  [[nodiscard]] static bool IsInvoking(velmar::SceneObject* go, std::optional<std::string_view> key);
  /// Runs `callback` when the scene object is destroyed.
  static void AddDestroyInvoke(velmar::SceneObject* go, Callback callback);

  void Update() override;
  void OnDestroy() override;

  std::optional<std::vector<Callback>> destroyCallback;  // created on first use
  std::vector<InvokerElement> elements;

 private:
  static Invoker* FindOrAdd(velmar::SceneObject* go);
};

}  // namespace game
