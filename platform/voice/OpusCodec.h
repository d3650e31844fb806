// Opus for room audio and recorded messages (libopus): 16 kHz mono, 20 ms
// frames, tuned for speech. A recording file (".silk") holds the frames in
// our own small container:
//   8 bytes "MLOPUS01", u32 sample rate, u16 channels, u16 samples per frame (little-endian),
//   then per frame: u16 packet byte count (little-endian) and the Opus packet.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct OpusEncoder;
struct OpusDecoder;

namespace platform::voice {

class OpusFrameEncoder {
 public:
  OpusFrameEncoder();
  ~OpusFrameEncoder();
  OpusFrameEncoder(const OpusFrameEncoder&) = delete;
  OpusFrameEncoder& operator=(const OpusFrameEncoder&) = delete;
  /// One packet from exactly kFrameSamples samples; empty on failure.
  [[nodiscard]] std::vector<uint8_t> Encode(std::span<const int16_t> frame);

 private:
  OpusEncoder* enc_ = nullptr;
};

class OpusFrameDecoder {
 public:
  OpusFrameDecoder();
  ~OpusFrameDecoder();
  OpusFrameDecoder(const OpusFrameDecoder&) = delete;
  OpusFrameDecoder& operator=(const OpusFrameDecoder&) = delete;
  /// The samples of one packet; empty for a damaged packet.
  [[nodiscard]] std::vector<int16_t> Decode(std::span<const uint8_t> packet);

 private:
  OpusDecoder* dec_ = nullptr;
};

/// The bytes of a recording file made of `packets`.
[[nodiscard]] std::vector<uint8_t> PackRecording(const std::vector<std::vector<uint8_t>>& packets);
/// The packets of a recording file's bytes; nothing when they are not one.
[[nodiscard]] std::optional<std::vector<std::vector<uint8_t>>> UnpackRecording(std::span<const uint8_t> bytes);

}  // namespace platform::voice
