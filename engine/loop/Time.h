// Time: the frame loop's clocks as game code reads them. Scaled game time
// (`time`, `deltaTime`) stops while timeScale is 0; unscaled time and
// `realtimeSinceStartup` do not. Values are those of the current frame.
#pragma once

#include <cstdint>

namespace velmar {

class Player;

class Time {
 public:
  /// Scaled seconds since start at the beginning of this frame (fixed-step time inside FixedUpdate).
  static float time() noexcept;
  /// Scaled seconds of this frame (the fixed step inside FixedUpdate).
  static float deltaTime() noexcept;
  static float unscaledTime() noexcept;
  static float unscaledDeltaTime() noexcept;
  /// Real seconds since the application started; read live from the clock.
  static float realtimeSinceStartup() noexcept;
  static double realtimeSinceStartupAsDouble() noexcept;
  static float fixedDeltaTime() noexcept;
  static void SetFixedDeltaTime(float seconds) noexcept;
  static float timeScale() noexcept;
  static void SetTimeScale(float scale) noexcept;
  /// Longest frame the scaled clocks accept; longer frames are cut to it.
  static float maximumDeltaTime() noexcept;
  static void SetMaximumDeltaTime(float seconds) noexcept;
  /// Frames started since start (the first frame is 1).
  static int32_t frameCount() noexcept;

 private:
  friend class Player;
  struct State {
    double time = 0, deltaTime = 0, unscaledTime = 0, unscaledDeltaTime = 0;
    double fixedTime = 0;
    float fixedDeltaTime = 0.02f, timeScale = 1.0f, maximumDeltaTime = 1.0f / 3.0f;
    int32_t frameCount = 0;
    bool inFixedStep = false;
  };
  static State& state() noexcept;
};

}  // namespace velmar
