// root: the boot component of the boot scene "root". Its fixed-step update is
// the host's heartbeat. The static state (the timer container) lives for the
// whole process; a new root is made for every load of the boot scene.
#pragma once

#include <string>

#include "engine/scene/ScriptBehaviour.h"
#include "host/script/Engine.h"
#include "host/boot/TimerContainer.h"

namespace game {

class root : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(root, velmar::ScriptBehaviour)

 public:
  /// Name of the root script module.
  std::string RootScript = "root";

  /// The one timer container the heartbeat steps; created on first use, never destroyed.
  static TimerContainer& timerContainer();

  /// The heartbeat: steps the host's periodic services in their fixed order.
  void FixedUpdate() override;
  /// One heartbeat: the VM step (when `zyn` is given), the timers, the debug console.
  static void Heartbeat(Engine* zyn);
};

}  // namespace game
