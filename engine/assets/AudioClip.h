// AudioClip: decoded sound, as float samples (-1 … 1) interleaved by channel.
// Bundles store clips as WAV files with 8- or 16-bit PCM.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

class AssetKindRegistry;

class AudioClip final : public VelmarObject {
  VELMAR_OBJECT(AudioClip, VelmarObject)

 public:
  /// Most channels and highest sample rate accepted from a file.
  static constexpr int32_t kMaxChannels = 8;
  static constexpr int32_t kMaxFrequency = 384000;

  AudioClip() = default;

  /// A silent clip of `lengthSamples` samples per channel. Arguments outside
  /// 0 … 2^28 samples, 1 … 8 channels, 1 … 384000 Hz are programmer errors.
  [[nodiscard]] static Ref<AudioClip> Create(std::string name, int32_t lengthSamples, int32_t channels,
                                             int32_t frequency);
  /// Decodes a RIFF WAVE file with 8-bit (unsigned) or 16-bit (signed) PCM.
  /// Null with `error` set for anything else or a damaged file.
  [[nodiscard]] static Ref<AudioClip> FromWav(std::span<const uint8_t> wav, std::string* error = nullptr);

  [[nodiscard]] int32_t channels() const noexcept { return channels_; }
  /// Sample rate in Hz.
  [[nodiscard]] int32_t frequency() const noexcept { return frequency_; }
  /// Length in samples per channel.
  [[nodiscard]] int32_t samples() const noexcept { return samples_; }
  /// Length in seconds.
  [[nodiscard]] float length() const noexcept {
    return frequency_ > 0 ? static_cast<float>(samples_) / static_cast<float>(frequency_) : 0.0f;
  }

  /// Copies samples, interleaved, starting at sample `offsetSamples` (per
  /// channel) into `out`; false when that range leaves the clip.
  [[nodiscard]] bool GetData(std::span<float> out, int32_t offsetSamples) const;
  /// Overwrites samples starting at `offsetSamples`; false when the range leaves the clip.
  [[nodiscard]] bool SetData(std::span<const float> data, int32_t offsetSamples);

 protected:
  void OnDestroyed() override { std::vector<float>().swap(data_); }

 private:
  friend class AssetKindRegistry;  // destroys it when its bundle is unloaded with its objects

  int32_t channels_ = 0;
  int32_t frequency_ = 0;
  int32_t samples_ = 0;
  std::vector<float> data_;  // samples_ × channels_ values
};

}  // namespace velmar
