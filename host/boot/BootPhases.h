// BootPhases: the start-up's own work, phase by phase — how long the host itself worked in each step of a boot,
// apart from the waits the boot is made of (the logo's delay, frame pacing, downloads on other threads).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Off unless enabled (`morlune run --boot-phases`); then every boot step marks where it begins, and the
/// table of phases is written to standard error once the scripts have started. Main thread only.
class BootPhases {
 public:
  struct Phase {
    std::string name;
    double busyMs = 0;  ///< the frame loop's work (Player::busySeconds) during the phase
    double cpuMs = 0;   ///< CPU time of the whole process (every thread) during the phase
    double wallMs = 0;  ///< real time from this mark to the next
    uint64_t frames = 0;
  };

  static void Enable() noexcept;
  [[nodiscard]] static bool enabled() noexcept;
  /// The phase `name` begins now (the previous one ends). Does nothing unless enabled.
  static void Mark(std::string_view name);
  /// Closes the last phase and writes the table ("boot phase" lines, then a total) to standard error, once.
  static void Report();
  /// The phases closed so far.
  [[nodiscard]] static std::vector<Phase> Phases();
  /// Back to disabled, nothing recorded (tests).
  static void ResetForTests() noexcept;
};

}  // namespace game
