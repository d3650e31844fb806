// WAV files as the microphone and the speaker of headless runs and tests:
// PCM 16-bit read at any rate and channel count (mixed down to mono and
// resampled to the voice rate), written as 16 kHz mono.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace platform::voice {

/// The samples of a PCM 16-bit WAV file at the voice rate, mono; nothing when
/// the file cannot be read or is not 16-bit PCM.
[[nodiscard]] std::optional<std::vector<int16_t>> ReadWav(const std::string& path);
/// Writes `samples` (voice rate, mono) as a whole WAV file; false on failure.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples);

/// A WAV file that grows as samples arrive; its header is kept valid after every write,
/// so a reader (or a crash) always finds a whole file.
class WavWriter {
 public:
  explicit WavWriter(const std::string& path);
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  [[nodiscard]] bool ok() const noexcept { return file_ != nullptr; }
  void Write(const int16_t* samples, size_t count);

 private:
  std::FILE* file_ = nullptr;
  uint32_t dataBytes_ = 0;
};

}  // namespace platform::voice
