// AudioMixer: the frame loop's audio step. Every frame it moves each AudioSource on by the frame's unscaled
// time and, when an output device is open, mixes what they played into it. The device (SDL2, stereo float)
// is opened the first time something plays; without one the sources stay silent but keep their time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace velmar {

/// Where mixed sound goes: stereo frames, interleaved left, right, each sample −1 … 1.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  /// Frames per second.
  [[nodiscard]] virtual int32_t frequency() const = 0;
  /// Frames handed over and not yet played.
  [[nodiscard]] virtual size_t queuedFrames() const = 0;
  virtual void Queue(std::span<const float> stereo) = 0;
};

class AudioMixer {
 public:
  /// Most sound queued ahead of the device, in seconds. Frames that run faster than real time (the
  /// virtual clock) would pile up sound without end; beyond this their sound is dropped, not their time.
  static constexpr double kMaxQueuedSeconds = 0.25;
  /// Silence put before sound when the device ran dry, so that frame-time jitter does not crackle.
  static constexpr double kLeadSeconds = 0.04;

  /// The frame loop's step (Player, after the late updates).
  static void Update(double unscaledSeconds);
  /// Replaces the output (tests: a capturing one). Null: silent, and no device is opened.
  static void SetOutput(std::unique_ptr<AudioOutput> output);
  /// The open output, or null.
  [[nodiscard]] static AudioOutput* output() noexcept;
  /// Closes the output; the device is tried again the next time something plays.
  static void Reset();
};

}  // namespace velmar
