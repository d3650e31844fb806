// AudioSource: plays audio clips on its scene object. Time runs on the frame loop's unscaled clock, so a
// source's position, its end and its loop are the same with or without an output device (AudioMixer
// mixes what was played into the device when one exists). Sound is 2D: the 3D settings are kept for
// templates and scripts but do not change what is heard.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioEnums.h"
#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace velmar {

class FieldTable;

class AudioSource final : public Behaviour {
  VELMAR_OBJECT(AudioSource, Behaviour)

 public:
  ~AudioSource() override;
  /// The fields templates and Instantiate read and copy (FieldRegistry).
  static void DeclareFields(FieldTable& t);

  /// The clip Play plays. Changing it stops what plays.
  [[nodiscard]] const Ref<AudioClip>& clip() const noexcept { return clip_; }
  void SetClip(Ref<AudioClip> clip);
  /// Gain, 0 … 1 (clamped).
  [[nodiscard]] float volume() const noexcept { return volume_; }
  void SetVolume(float v) noexcept;
  /// Playback rate, −3 … 3 (clamped); negative plays backwards.
  [[nodiscard]] float pitch() const noexcept { return pitch_; }
  void SetPitch(float p) noexcept;
  /// Left (−1) … right (1) balance of a 2D sound.
  [[nodiscard]] float panStereo() const noexcept { return pan_; }
  void SetPanStereo(float p) noexcept;
  bool loop = false;
  /// Silent, while time runs on.
  bool mute = false;
  /// Plays the clip whenever the source becomes active and enabled (at the next audio step, so that a
  /// template's clip is in place).
  bool playOnAwake = true;
  /// 0 (2D) … 1 (3D); kept only.
  float spatialBlend = 0.0f;
  /// 0 (highest) … 256; kept only.
  int32_t priority = 128;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  AudioVelocityUpdateMode velocityUpdateMode = AudioVelocityUpdateMode::Auto;

  /// Playing the clip (a delayed start counts), or a one-shot.
  [[nodiscard]] bool isPlaying() const noexcept;
  /// Playing, or about to at the next step (play on awake): the mixer opens its device for it.
  [[nodiscard]] bool willPlay() const noexcept { return isPlaying() || (awakePending_ && playOnAwake && clip_); }
  /// Position in the clip in seconds; writes are clamped to the clip.
  [[nodiscard]] float time() const noexcept;
  void SetTime(float seconds) noexcept;
  /// Position in the clip in samples per channel.
  [[nodiscard]] int32_t timeSamples() const noexcept;
  void SetTimeSamples(int32_t samples) noexcept;

  /// Plays the clip from its start (or, with a negative pitch, from its end); a playing clip restarts.
  /// Logs a warning and does nothing on a source that is not active and enabled; nothing without a clip.
  void Play();
  /// Play, after `seconds` of unscaled time.
  void PlayDelayed(float seconds);
  /// Plays `clip` once over whatever plays, at volume × `volumeScale`; Stop ends it too.
  void PlayOneShot(Ref<AudioClip> clip, float volumeScale = 1.0f);
  /// Stops the clip and every one-shot; the position goes back to the start.
  void Stop() noexcept;
  /// Holds the clip where it is; UnPause goes on from there.
  void Pause() noexcept;
  void UnPause() noexcept;
  /// No spatializer is installed: always false, `value` unchanged.
  [[nodiscard]] bool GetSpatializerFloat(int32_t index, float& value) const noexcept;

  /// Every source attached to a live object. Borrowed; valid until sources are added or destroyed.
  [[nodiscard]] static const std::vector<AudioSource*>& all() noexcept;

  /// The mixer's step: moves the source on by `seconds` of unscaled time and, when `mix` is given, adds
  /// what it played to it (`frames` stereo frames at `rate` Hz, interleaved left, right).
  void Advance(double seconds, float* mix, int32_t frames, int32_t rate);

 protected:
  void OnAttached() override;
  void OnActiveChanged() override;
  void OnEnabledChanged() override { OnActiveChanged(); }
  void OnBeforeDestroy() override;

 private:
  struct Voice {
    Ref<AudioClip> clip;
    double position = 0;  // in samples of the clip, fractional
    double delay = 0;     // seconds before it starts
    float gain = 1.0f;
    bool loops = false;
  };
  /// Plays one voice for `seconds`; false when it ended.
  bool Render(Voice& v, double seconds, float* mix, int32_t frames, int32_t rate) const;
  void Unregister() noexcept;
  void StartMain(double delay);

  Ref<AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  float pan_ = 0.0f;
  Voice main_;
  bool playing_ = false;  // main_ is playing (or waiting for its delay)
  bool paused_ = false;
  std::vector<Voice> oneShots_;
  bool wasActive_ = false;     // active and enabled at the last change, for play on awake
  bool awakePending_ = false;  // play on awake at the next step
  bool registered_ = false;
  size_t slot_ = 0;
};

}  // namespace velmar
