// Logo: the component of the logo scene. It makes the debug console, starts
// unpacking the built-in package, fades its raw image out and then loads the
// boot scene "root".
#pragma once

#include "engine/loop/Routine.h"
#include "engine/scene/ScriptBehaviour.h"

namespace game {

class Logo : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(Logo, velmar::ScriptBehaviour)

 public:
  /// When FadeOut and ChangeScene run, in seconds after the first frame, and how long the fade lasts.
  static constexpr float kFadeOutDelay = 2.5f;
  static constexpr float kChangeSceneDelay = 3.5f;
  static constexpr float kFadeSeconds = 1.0f;

  static void DeclareInvokables(velmar::InvokableTable& t);

  /// First frame: the debug console (UI, then its log receiver), the built-in package check, then the
  /// two delayed calls.
  void Start() override;
  /// Fades the component's raw image to alpha 0 over kFadeSeconds.
  void FadeOut();
  /// Loads the boot scene "root".
  void ChangeScene();

 private:
  velmar::Routine Fade();
};

}  // namespace game
