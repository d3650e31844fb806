#include "platform/voice/OpusCodec.h"

#include <opus/opus.h>

#include <cstring>

#include "platform/voice/VoiceCodes.h"

namespace platform::voice {

namespace {
constexpr char kMagic[8] = {'M', 'L', 'O', 'P', 'U', 'S', '0', '1'};
constexpr size_t kHeaderSize = 16;
}  // namespace

OpusFrameEncoder::OpusFrameEncoder() {
  int err = 0;
  enc_ = opus_encoder_create(kSampleRate, 1, OPUS_APPLICATION_VOIP, &err);
  if (err != OPUS_OK) enc_ = nullptr;
  if (enc_) opus_encoder_ctl(enc_, OPUS_SET_BITRATE(24000));
}

OpusFrameEncoder::~OpusFrameEncoder() {
  if (enc_) opus_encoder_destroy(enc_);
}

std::vector<uint8_t> OpusFrameEncoder::Encode(std::span<const int16_t> frame) {
  if (!enc_ || frame.size() != static_cast<size_t>(kFrameSamples)) return {};
  std::vector<uint8_t> packet(1275);  // the largest Opus packet
  const int n = opus_encode(enc_, frame.data(), kFrameSamples, packet.data(), static_cast<opus_int32>(packet.size()));
  if (n <= 0) return {};
  packet.resize(static_cast<size_t>(n));
  return packet;
}

OpusFrameDecoder::OpusFrameDecoder() {
  int err = 0;
  dec_ = opus_decoder_create(kSampleRate, 1, &err);
  if (err != OPUS_OK) dec_ = nullptr;
}

OpusFrameDecoder::~OpusFrameDecoder() {
  if (dec_) opus_decoder_destroy(dec_);
}

std::vector<int16_t> OpusFrameDecoder::Decode(std::span<const uint8_t> packet) {
  if (!dec_ || packet.empty()) return {};
  std::vector<int16_t> pcm(kSampleRate * 120 / 1000);  // the longest Opus frame
  const int n = opus_decode(dec_, packet.data(), static_cast<opus_int32>(packet.size()), pcm.data(),
                            static_cast<int>(pcm.size()), 0);
  if (n <= 0) return {};
  pcm.resize(static_cast<size_t>(n));
  return pcm;
}

std::vector<uint8_t> PackRecording(const std::vector<std::vector<uint8_t>>& packets) {
  std::vector<uint8_t> out(kMagic, kMagic + 8);
  auto put = [&out](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(kSampleRate, 4);
  put(1, 2);
  put(kFrameSamples, 2);
  for (const auto& p : packets) {
    put(static_cast<uint32_t>(p.size()), 2);
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

std::optional<std::vector<std::vector<uint8_t>>> UnpackRecording(std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 8) != 0) return std::nullopt;
  std::vector<std::vector<uint8_t>> packets;
  for (size_t pos = kHeaderSize; pos < bytes.size();) {
    if (pos + 2 > bytes.size()) return std::nullopt;
    const size_t len = bytes[pos] | (bytes[pos + 1] << 8);
    pos += 2;
    if (len == 0 || pos + len > bytes.size()) return std::nullopt;
    packets.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                         bytes.begin() + static_cast<std::ptrdiff_t>(pos + len));
    pos += len;
  }
  return packets;
}

}  // namespace platform::voice
