// The microphone and the speaker of the voice SDK stand-in. With a WAV file
// setting the microphone plays that file in real time (paced by the clock the
// SDK is polled with) and the speaker appends to a WAV file: tests and
// headless runs. Without one they are SDL2's default capture and playback
// devices, when the machine has them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::voice {

class WavWriter;

class Microphone {
 public:
  Microphone();
  ~Microphone();
  /// An empty path means the SDL2 capture device.
  void SetWavFile(std::string path);
  /// Opens the source (a WAV source restarts from its beginning); false when there is none.
  bool Open(double now);
  void Close();
  [[nodiscard]] bool isOpen() const noexcept { return open_; }
  /// The samples that arrived since the last call.
  [[nodiscard]] std::vector<int16_t> Take(double now);

 private:
  std::string wavPath_;
  std::vector<int16_t> wav_;
  size_t cursor_ = 0;
  double openedAt_ = 0;
  bool open_ = false;
  uint32_t device_ = 0;  // SDL audio device id, 0 for none
};

class Speaker {
 public:
  Speaker();
  ~Speaker();
  /// An empty path means the SDL2 playback device.
  void SetWavFile(std::string path);
  /// Opens the sink; false when there is none.
  bool Open();
  void Close();
  [[nodiscard]] bool isOpen() const noexcept { return open_; }
  void Write(const std::vector<int16_t>& samples);

 private:
  std::string wavPath_;
  std::unique_ptr<WavWriter> wav_;
  bool open_ = false;
  uint32_t device_ = 0;
};

/// Scales samples by volume/100 (0–200), saturating.
void ApplyVolume(std::vector<int16_t>& samples, int volume);
/// The level of samples, 0–100 (RMS against full scale).
[[nodiscard]] int LevelOf(const std::vector<int16_t>& samples);

}  // namespace platform::voice
